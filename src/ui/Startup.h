// The program's start and end, for main() and for the tests that run it in-process.
#pragma once

class QApplication;

namespace de4 {

// Builds the main window (which runs FormCreate) and then the hidden About box, shows the
// main window and processes messages until it is closed. Returns the exit code, 0.
int RunDe4prog(QApplication& app);

}  // namespace de4

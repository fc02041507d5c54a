// de4prog's own start-up inside a window test: RunDe4prog builds the window as the
// program does (its commands over the system's port, the options of the command line),
// and the test acts on the window once its message loop runs.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

#include "ui/MainForm.h"
#include "ui/Startup.h"

namespace de4::test {

// The first top-level widget of type W, or nullptr.
template <class W>
W* TopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<W*>(w)) {
            return found;
        }
    }
    return nullptr;
}

// Runs de4prog's start-up with `options` and, once its message loop runs, `act` on its
// main window; "ВИХІД" (N5Click) then closes the window, which ends the program, after
// what `act` and the start-up left queued (the opening of a file named on the command
// line) has run. True when the window came up and the program ended as it should.
[[nodiscard]] inline bool RunWithWindow(const StartOptions& options,
                                        const std::function<void(TMainForm&)>& act) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
        TMainForm* main = TopLevel<TMainForm>();
        if (main == nullptr) {
            QApplication::exit(1);
            return;
        }
        shown = true;
        act(*main);
        QTimer::singleShot(0, main, &TMainForm::N5Click);
    });
    const int code = RunDe4prog(*qApp, options);
    return shown && code == 0;
}

}  // namespace de4::test

// de4prog's own start-up inside a window test: RunDe4prog builds the window as the
// program does (its commands over the system's port, the options of the command line),
// and the test acts on the window once its message loop runs. And the main() of such
// tests, which keeps the user's settings out of their reach.
#pragma once

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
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

// Runs de4prog's start-up with `options` and, once its window is up and what the start
// leaves until then is done (WhenStarted), `act` on its main window; "ВИХІД" (N5Click)
// then closes the window, which ends the program, after
// what `act` and the start-up left queued (the opening of a file named on the command
// line) has run. Unsaved changes are discarded whenever the window asks, unless `act`
// answers its questions itself (onChoice). True when the window came up and the program
// ended as it should.
[[nodiscard]] inline bool RunWithWindow(const StartOptions& options,
                                        const std::function<void(TMainForm&)>& act) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
        TMainForm* main = TopLevel<TMainForm>();
        if (main == nullptr) {
            QApplication::exit(1);
            return;
        }
        WhenStarted(*main, [&shown, &act, main] {
            shown = true;
            main->onChoice = [](const MessageBoxShown&) { return QMessageBox::Discard; };
            act(*main);
            QTimer::singleShot(0, main, &TMainForm::N5Click);
        });
    });
    const int code = RunDe4prog(*qApp, options);
    return shown && code == 0;
}

// The cases of one test object.
template <class Test>
int RunCases(int argc, char* argv[]) {
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// The main() of a window test: the application, the user's settings (the dialogs' last
// folder, the adapters remembered for com1 and com2) in a folder of the run's own, read
// and written there only, and the cases of each of `Tests` in turn. Nonzero when any
// failed.
template <class... Tests>
int RunWindowTests(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);  // as QTEST_MAIN does
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    int status = 0;
    ((status |= RunCases<Tests>(argc, argv)), ...);
    return status;
}

}  // namespace de4::test

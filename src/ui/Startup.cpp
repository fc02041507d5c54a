#include "ui/Startup.h"

#include <QApplication>

#include "ui/AboutForm.h"
#include "ui/MainForm.h"
#include "ui/WindowStyle.h"

namespace de4 {

int RunDe4prog(QApplication& app) {
    SetUpApplication();
    // Created first, so it is the main window: closing it ends the program.
    TMainForm MainForm;
    TAboutForm AboutForm;  // hidden until N6Click
    MainForm.SetAboutForm(&AboutForm);
    MainForm.show();
    app.exec();
    return 0;
}

}  // namespace de4

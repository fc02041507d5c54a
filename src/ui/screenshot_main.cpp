// de4prog-screenshot VHF.png HF.png: renders the main window as it starts (the VHF
// layout) and after a click on "КХ" (the HF layout), for the documentation.
#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QWindow>
#include <cstdio>

#include "ui/MainForm.h"
#include "ui/WindowStyle.h"

namespace {

// Lets the window reach the screen and settle (the first show fits the outer size).
void Settle(QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3000 &&
           (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool Save(QWidget& window, const char* path) {
    if (!window.grab().save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "de4prog-screenshot: cannot write %s\n", path);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: de4prog-screenshot VHF.png HF.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    de4::SetUpApplication();
    de4::TMainForm window;
    window.show();
    Settle(window);
    if (!Save(window, argv[1])) {
        return 1;
    }
    window.findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->click();
    Settle(window);
    return Save(window, argv[2]) ? 0 : 1;
}

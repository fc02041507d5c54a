// de4prog-screenshot VHF.png HF.png [READOUT.png LINK]: renders the main window as it
// starts (the VHF layout) and after a click on "КХ" (the HF layout), for the
// documentation. With READOUT.png and the link of a virtual station (de4tool simulate
// --link LINK), a fresh window then picks com1 on that link, reads the station's memory
// ("ЗЧИТУВАННЯ РПЗУ", its box answered at once) and is rendered with what it read.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QWindow>
#include <cstdio>
#include <memory>

#include "files/FileAccess.h"
#include "link/SerialCommPort.h"
#include "platform/System.h"
#include "ui/FileDialogs.h"
#include "ui/MainForm.h"
#include "ui/WindowCommands.h"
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

// The window after a read-out from the station on `link`; false when it did not read.
bool SaveReadOut(const char* path, const char* link) {
    de4::TMainForm window;
    std::unique_ptr<de4::SerialCommPort> port = de4::MakeSystemCommPort();
    port->SetDevice("com1", link);
    de4::TWindowCommands commands(window, std::move(port), de4::MakeSystemFileAccess(),
                                  std::make_unique<de4::TFileDialogs>(&window));
    window.SetCommands(&commands);
    QStringList boxes;
    window.onMessageBox = [&boxes](const de4::TMessageBoxShown& box) { boxes << box.text; };
    window.show();
    Settle(window);
    window.findChild<QRadioButton*>(QStringLiteral("com1"))->click();
    window.findChild<QAction*>(QStringLiteral("N2"))->trigger();
    Settle(window);
    window.SetCommands(nullptr);
    if (boxes != QStringList{QStringLiteral("РПЗУ зчитано")}) {
        std::fprintf(stderr, "de4prog-screenshot: the read-out from %s said: %s\n", link,
                     qPrintable(boxes.join(QStringLiteral(" / "))));
        return false;
    }
    return Save(window, path);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: de4prog-screenshot VHF.png HF.png [READOUT.png LINK]\n");
        return 2;
    }
    QApplication app(argc, argv);
    de4::SetUpApplication();
    {
        de4::TMainForm window;
        window.show();
        Settle(window);
        if (!Save(window, argv[1])) {
            return 1;
        }
        window.findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->click();
        Settle(window);
        if (!Save(window, argv[2])) {
            return 1;
        }
    }
    if (argc == 5 && !SaveReadOut(argv[3], argv[4])) {
        return 1;
    }
    return 0;
}

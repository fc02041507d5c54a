// Pictures of the window for the documentation.
//   de4prog-screenshot VHF.png HF.png MENU.png [READOUT.png LINK]
// renders the main window as it starts (the VHF layout), after a click on "КХ" (the HF
// layout) and, in a fresh window, with the mouse over "ЗАПИС" (the command highlighted).
// With READOUT.png and the link of a virtual station (de4tool simulate --link LINK), a
// fresh window then picks com1 on that link, reads the station's memory ("ЗЧИТУВАННЯ
// РПЗУ", its box answered at once) and is rendered with what it read.
//   de4prog-screenshot --about ABOUT.png
// takes the screen round the About box, frame included, open over the main window (run it
// under a window manager to have a frame).
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <memory>
#include <string_view>

#include "files/FileAccess.h"
#include "link/SerialCommPort.h"
#include "platform/System.h"
#include "ui/AboutForm.h"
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

// A window with the mouse over "ЗАПИС".
bool SaveMenuHighlight(const char* path) {
    de4::TMainForm window;
    window.show();
    Settle(window);
    QMenuBar* menu = window.menuBar();
    const QRect place = menu->actionGeometry(window.findChild<QAction*>(QStringLiteral("N4")));
    QMouseEvent move(QEvent::MouseMove, QPointF(place.center()),
                     QPointF(menu->mapToGlobal(place.center())), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
    Settle(window);
    return Save(window, path);
}

// The About box over the main window, as the screen shows it.
bool SaveAbout(const char* path) {
    de4::TMainForm window;
    window.show();
    Settle(window);
    de4::TAboutForm about(&window);
    about.show();
    Settle(about);
    // The window manager frames and places it within a moment.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const QRect frame = about.geometry().marginsAdded(about.windowHandle()->frameMargins());
    const QRect shot = frame.adjusted(-16, -16, 16, 16);
    const QPixmap picture =
        about.screen()->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height());
    if (!picture.save(QString::fromLocal8Bit(path), "PNG")) {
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
    de4::WindowCommands commands(window, std::move(port), de4::MakeSystemFileAccess(),
                                 std::make_unique<de4::QtFileDialogs>(&window));
    window.SetCommands(&commands);
    QStringList boxes;
    window.onMessageBox = [&boxes](const de4::MessageBoxShown& box) { boxes << box.text; };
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
    const bool about = argc == 3 && std::string_view(argv[1]) == "--about";
    if (!about && argc != 4 && argc != 6) {
        std::fprintf(stderr,
                     "usage: de4prog-screenshot VHF.png HF.png MENU.png [READOUT.png LINK]\n"
                     "       de4prog-screenshot --about ABOUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("de4prog"));
    de4::SetUpApplication();
    if (about) {
        return SaveAbout(argv[2]) ? 0 : 1;
    }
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
    if (!SaveMenuHighlight(argv[3])) {
        return 1;
    }
    if (argc == 6 && !SaveReadOut(argv[4], argv[5])) {
        return 1;
    }
    return 0;
}

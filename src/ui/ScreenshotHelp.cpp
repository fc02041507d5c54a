/*
 * Brings the main window into a chosen state with the clicks, events and calls a user's actions
 * would cause, then saves the part of the primary screen around it as a PNG. The screen is grabbed
 * rather than the widget, so that frames, menus and boxes lying over the window are in the
 * picture. Widgets are found by their object names, so renaming one in the window breaks its
 * picture here. The functions need a running QApplication and turn its event loop themselves while
 * they wait.
 */
#include "ui/ScreenshotHelp.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

#include "files/FileAccess.h"
#include "link/SerialCommPort.h"
#include "platform/Arguments.h"
#include "platform/System.h"
#include "ui/FileDialogs.h"
#include "ui/MainForm.h"
#include "ui/ManualDialog.h"
#include "ui/PortButton.h"
#include "ui/WindowCommands.h"

namespace de4::shots {
namespace {

// Keeps events flowing for at least `ms`, where a plain sleep would leave the windows unpainted.
// processEvents returns early when nothing is pending, so the clock ends the loop, not a count of
// rounds.
void Wait(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Lets a window reach the screen and its frame come.
void Settle(QWidget& window) {
    // Gives up after 3 seconds and goes on, so a window that is never exposed cannot hang the
    // program. windowHandle() is null until the native window exists, hence the test before
    // isExposed().
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3000 &&
           (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Exposure may come before the window manager has added the frame, and Framed needs the
    // frame's margins.
    Wait(800);
}

// geometry() leaves out the frame, so its margins are added. The window must have been shown
// first: before that windowHandle() is null.
QRect Framed(const QWidget& window) {
    return window.geometry().marginsAdded(window.windowHandle()->frameMargins());
}

// `area` is in Qt's logical coordinates while the grabbed picture is in device pixels. With a
// ratio of 2, an area at (100, 50) of 400 by 300 is cut out at (200, 100) as 800 by 600.
bool SaveScreen(const QRect& area, const char* path) {
    QScreen* screen = QApplication::primaryScreen();
    const QSize size = screen->size();
    const QPixmap whole = screen->grabWindow(0, 0, 0, size.width(), size.height());
    // The screen's pixels, which QT_SCALE_FACTOR makes more than the window's own.
    const qreal ratio = whole.devicePixelRatio();
    // The callers widen their areas by a few pixels, which can pass the screen's edge: a window at
    // x = 0 widened by 8 starts at -8 and is cut back to 0.
    const QRect part = area.intersected(QRect(QPoint(), size));
    const QPixmap picture =
        whole.copy(QRectF(part.topLeft() * ratio, part.size() * ratio).toRect());
    if (!picture.save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "de4prog-screenshot: cannot write %s\n", path);
        return false;
    }
    return true;
}

// The main window joined to its commands, with Com1 set to a given device; it is on the screen, or
// the wait for it is over, when the constructor returns.
struct Window {
    explicit Window(const QString& com1)
        : commands(form, Port(com1), MakeSystemFileAccess(),
                   std::make_unique<QtFileDialogs>(&form)) {
        form.SetCommands(&commands);
        form.show();
        Settle(form);
    }
    // `commands` is destroyed before `form`, so the form must let go of the pointer first.
    ~Window() { form.SetCommands(nullptr); }

    // The device is set while the port is still held here; afterwards WindowCommands owns it.
    static std::unique_ptr<SerialCommPort> Port(const QString& com1) {
        std::unique_ptr<SerialCommPort> port = MakeSystemCommPort();
        port->SetDevice(std::string(PortNameOf(PortButton::Com1)), NativeName(com1));
        return port;
    }

    // Declared before `commands`, whose constructor takes a reference to it.
    TMainForm form;
    WindowCommands commands;
};

}  // namespace

bool SavePortMenu(const char* path, const char* link) {
    Window window(QString::fromLocal8Bit(link));
    window.form.ShowPortDevices(QString::fromLocal8Bit(link), QStringLiteral("/dev/ttyS1"));
    auto* com1 = window.form.findChild<QRadioButton*>(QStringLiteral("com1"));
    com1->setFocus();
    QContextMenuEvent key(QContextMenuEvent::Keyboard, com1->rect().center(),
                          com1->mapToGlobal(com1->rect().center()));
    // sendEvent returns once the event is handled, and the code below relies on the menu still
    // being open then. A menu run with exec() would hold this line until it closed.
    QApplication::sendEvent(com1, &key);
    auto* menu = window.form.findChild<QMenu*>(QStringLiteral("portMenu"));
    if (menu == nullptr) {
        std::fprintf(stderr, "de4prog-screenshot: no port menu\n");
        return false;
    }
    Wait(300);
    auto* other = menu->findChild<QMenu*>(QStringLiteral("otherPortMenu"));
    menu->setActiveAction(other->menuAction());
    Wait(300);
    // The submenu is placed by hand at the top right corner of its entry. actionGeometry is
    // relative to the menu, so the point is mapped to the screen.
    other->popup(menu->mapToGlobal(menu->actionGeometry(other->menuAction()).topRight()));
    Wait(500);
    // Menus have no window frame, so their geometry() is their whole extent; only the form needs
    // Framed.
    const QRect area = Framed(window.form).united(menu->geometry()).united(other->geometry());
    const bool saved = SaveScreen(area.adjusted(-8, -8, 8, 8), path);
    menu->close();
    return saved;
}

bool SaveOpenFindings(const char* path) {
    Window window(QStringLiteral("/dev/ttyUSB0"));
    bool saved = false;
    // The click below does not return while the modal box is open, so the picture is queued
    // beforehand and taken from inside the box's own event loop. accept() then ends that loop,
    // click() returns, and `saved` holds the result.
    QTimer::singleShot(0, [&] {
        Wait(1500);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            std::fprintf(stderr, "de4prog-screenshot: no box of the port\n");
            return;
        }
        saved = SaveScreen(Framed(*box).adjusted(-16, -16, 16, 16), path);
        box->accept();
    });
    window.form.findChild<QRadioButton*>(QStringLiteral("com1"))->click();
    return saved;
}

bool SaveManual(const char* path) {
    Window window(QStringLiteral("/dev/ttyS0"));
    window.form.findChild<QAction*>(QStringLiteral("HelpAction"))->trigger();
    ManualDialog* manual = window.form.findChild<ManualDialog*>();
    if (manual == nullptr) {
        std::fprintf(stderr, "de4prog-screenshot: no manual\n");
        return false;
    }
    // The manual is a second top-level window and needs its own wait before its frame can be
    // measured.
    Settle(*manual);
    return SaveScreen(Framed(*manual).adjusted(-8, -8, 8, 8), path);
}

bool SaveZoomed(const char* path, int percent, const char* file, const char* band) {
    // Answers the open question with the given file, so that no file dialog comes up and waits for
    // a user.
    class OneFile final : public FileDialogs {
      public:
        explicit OneFile(QString name) : name_(std::move(name)) {}
        std::optional<QString> AskSaveName() override { return std::nullopt; }
        std::optional<QString> AskOpenName() override { return name_; }

      private:
        QString name_;
    };
    TMainForm form;
    WindowCommands commands(form, MakeSystemCommPort(), MakeSystemFileAccess(),
                            std::make_unique<OneFile>(QString::fromLocal8Bit(file)));
    form.SetCommands(&commands);
    // Set before show(), so the window first appears at its final size.
    form.SetZoom(percent);
    form.show();
    Settle(form);
    form.N3Click();
    // Only "hf" clicks the other band; any other word leaves the band as it stands after the file
    // is read.
    if (std::string_view(band) == "hf") {
        form.findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->click();
    }
    Wait(300);
    // Done before the check below so that both ways out leave the form without a pointer to
    // `commands`, which is destroyed first.
    form.SetCommands(nullptr);
    // A picture at the wrong size is refused: if 150 was asked for and the form reports 125,
    // nothing is written.
    if (form.ZoomPercent() != percent) {
        std::fprintf(stderr, "de4prog-screenshot: the zoom is %d %%\n", form.ZoomPercent());
        return false;
    }
    return SaveScreen(Framed(form).adjusted(-8, -8, 8, 8), path);
}

}  // namespace de4::shots

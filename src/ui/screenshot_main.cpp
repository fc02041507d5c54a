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
//   de4prog-screenshot --service SERVICE.png
// takes the screen round the main window with its "СЕРВІС" menu open.
//   de4prog-screenshot --journal JOURNAL.png JOURNAL.jsonl
// takes the screen round "Журнал..." of that journal, frame included, over the main window.
//   de4prog-screenshot --modified TITLE.png FILE.dat
// takes the screen round the main window, frame included, after "ЧИТАННЯ" of FILE.dat and
// a value typed over: the title names the file and marks the change (run it under a window
// manager to have the title).
//   de4prog-screenshot --compare COMPARE.png FILE.dat LINK
// takes the screen round the comparison of the sheet with the station on LINK, after
// "ЧИТАННЯ" of FILE.dat and two values typed over (run it under a window manager).
//   de4prog-screenshot --print PREVIEW.png FILE.dat
// takes the screen round the print preview of the card after "ЧИТАННЯ" of FILE.dat
// (ScreenshotPrint.cpp).
//   de4prog-screenshot --fleet FLEET.png PLAN.csv BASE.dat LINK...
// takes the screen round the fleet dialog over the main window, frame included, while it
// programs the plan over the virtual stations on the links, once each has been done.
//   de4prog-screenshot --ports PORTS.png LINK | --findings FINDINGS.png | --help HELP.png
// takes the port menu, the box of a port that did not open and the manual
// (ScreenshotHelp.h).
//   de4prog-screenshot --zoom ZOOM.png PERCENT FILE.dat vhf|hf
// takes the screen round the main window at PERCENT after "ЧИТАННЯ" of FILE.dat.
// What the window keeps between runs is kept in a folder of its own meanwhile, so that
// the user's settings (a zoom, the adapters) neither show in the pictures nor change.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "files/FileAccess.h"
#include "link/SerialCommPort.h"
#include "platform/System.h"
#include "ui/AboutForm.h"
#include "ui/CompareDialog.h"
#include "ui/FileDialogs.h"
#include "ui/FleetDialog.h"
#include "ui/FleetTable.h"
#include "ui/JournalDialog.h"
#include "ui/MainForm.h"
#include "ui/PortButton.h"
#include "ui/ScreenshotHelp.h"
#include "ui/SheetGridView.h"
#include "ui/WindowCommands.h"
#include "ui/WindowStyle.h"

namespace de4 {
bool SavePrintPreview(const char* path, const char* file);
}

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

// The part `area` of the screen, grabbed whole by its size (a part of it, or the screen
// named by no size, came out black under a window manager).
bool SaveScreen(const QRect& area, const char* path) {
    QScreen* screen = QApplication::primaryScreen();
    const QSize size = screen->size();
    const QPixmap picture = screen->grabWindow(0, 0, 0, size.width(), size.height()).copy(area);
    if (!picture.save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "de4prog-screenshot: cannot write %s\n", path);
        return false;
    }
    return true;
}

// Waits a moment for a window manager to frame and place what was shown.
void LetTheFrameCome() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// The main window with "СЕРВІС" open, and "Скасувати" under the mouse.
bool SaveServiceMenu(const char* path) {
    de4::TMainForm window;
    window.show();
    Settle(window);
    window.Sheet().StringGrid2.SetCells(1, de4::kRowPower, "5");  // something to undo
    QMenu* service = window.findChild<QMenu*>(QStringLiteral("ServiceMenu"));
    window.menuBar()->setActiveAction(service->menuAction());
    Settle(*service);
    service->setActiveAction(service->actions().front());
    Settle(*service);
    return SaveScreen(window.frameGeometry().united(service->geometry()), path);
}

// The window after "ЧИТАННЯ" of `file` and a value typed over, in its frame.
bool SaveModifiedTitle(const char* path, const char* file) {
    // "ЧИТАННЯ" answered with the file.
    class OneFile final : public de4::FileDialogs {
      public:
        explicit OneFile(QString name) : name_(std::move(name)) {}
        std::optional<QString> AskSaveName() override { return std::nullopt; }
        std::optional<QString> AskOpenName() override { return name_; }

      private:
        QString name_;
    };
    de4::TMainForm window;
    de4::WindowCommands commands(window, de4::MakeSystemCommPort(), de4::MakeSystemFileAccess(),
                                 std::make_unique<OneFile>(QString::fromLocal8Bit(file)));
    window.SetCommands(&commands);
    window.show();
    Settle(window);
    window.N3Click();
    de4::SheetGridView* settings = window.StringGrid2();
    settings->setCurrentIndex(settings->model()->index(de4::kRowVolume, 1));
    settings->setFocus();
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(settings, &digit);  // opens the editor with the 7
    if (QWidget* editor = QApplication::focusWidget()) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
    }
    LetTheFrameCome();
    window.SetCommands(nullptr);
    if (!window.windowTitle().contains(QLatin1Char('*'))) {
        std::fprintf(stderr, "de4prog-screenshot: the title says %s\n",
                     qPrintable(window.windowTitle()));
        return false;
    }
    const QRect frame = window.geometry().marginsAdded(window.windowHandle()->frameMargins());
    return SaveScreen(frame.adjusted(-8, -8, 8, 8), path);
}

// The comparison with the station on `link` after "ЧИТАННЯ" of `file`, the squelch and
// the password typed over, in its frame over the window.
bool SaveComparison(const char* path, const char* file, const char* link) {
    class OneFile final : public de4::FileDialogs {
      public:
        explicit OneFile(QString name) : name_(std::move(name)) {}
        std::optional<QString> AskSaveName() override { return std::nullopt; }
        std::optional<QString> AskOpenName() override { return name_; }

      private:
        QString name_;
    };
    de4::TMainForm window;
    std::unique_ptr<de4::SerialCommPort> port = de4::MakeSystemCommPort();
    port->SetDevice(std::string(de4::PortNameOf(de4::PortButton::Com1)), link);
    de4::WindowCommands commands(window, std::move(port), de4::MakeSystemFileAccess(),
                                 std::make_unique<OneFile>(QString::fromLocal8Bit(file)));
    window.SetCommands(&commands);
    window.onMessageBox = [](const de4::MessageBoxShown&) {};
    window.show();
    Settle(window);
    window.N3Click();
    window.Sheet().StringGrid2.SetCells(1, de4::kRowSquelch, "6");
    window.Sheet().StringGrid2.SetCells(1, de4::kRowPassword, "310417");
    window.findChild<QRadioButton*>(QStringLiteral("com1"))->click();
    bool saved = false;
    de4::CompareDialog::onShown = [&](de4::CompareDialog& dialog) {
        dialog.show();
        Settle(dialog);
        LetTheFrameCome();
        const QRect frame = dialog.geometry().marginsAdded(dialog.windowHandle()->frameMargins());
        saved = SaveScreen(frame.adjusted(-8, -8, 8, 8), path);
    };
    window.findChild<QAction*>(QStringLiteral("CompareStationAction"))->trigger();
    de4::CompareDialog::onShown = nullptr;
    window.SetCommands(nullptr);
    if (!saved) {
        std::fprintf(stderr, "de4prog-screenshot: no comparison with %s was shown\n", link);
    }
    return saved;
}

// "Журнал..." of `journal` over the main window, every line read, in its frame.
bool SaveJournal(const char* path, const char* journal) {
    de4::TMainForm window;
    window.show();
    Settle(window);
    de4::JournalDialog dialog(QString::fromLocal8Bit(journal), {}, &window);
    dialog.show();
    while (!dialog.ReadingDone()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    Settle(dialog);
    LetTheFrameCome();
    const QRect frame = dialog.geometry().marginsAdded(dialog.windowHandle()->frameMargins());
    return SaveScreen(frame.adjusted(-8, -8, 8, 8), path);
}

// The About box over the main window, as the screen shows it.
bool SaveAbout(const char* path) {
    de4::TMainForm window;
    window.show();
    Settle(window);
    de4::TAboutForm about(&window);
    about.show();
    Settle(about);
    LetTheFrameCome();
    const QRect frame = about.geometry().marginsAdded(about.windowHandle()->frameMargins());
    return SaveScreen(frame.adjusted(-16, -16, 16, 16), path);
}

// The window after a read-out from the station on `link`; false when it did not read.
bool SaveReadOut(const char* path, const char* link) {
    de4::TMainForm window;
    std::unique_ptr<de4::SerialCommPort> port = de4::MakeSystemCommPort();
    port->SetDevice(std::string(de4::PortNameOf(de4::PortButton::Com1)), link);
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

// The fleet dialog over the main window, once as many rows are done as there are links.
bool SaveFleet(const char* path, const char* plan, const char* base,
               const std::vector<const char*>& links) {
    de4::TMainForm window;
    window.show();
    Settle(window);
    window.findChild<QAction*>(QStringLiteral("FleetAction"))->trigger();
    auto* dialog = window.findChild<de4::FleetDialog*>();
    Settle(*dialog);
    dialog->move(40, 60);  // its frame whole on the screen, the window's corner beside it
    dialog->SetPlan(QString::fromLocal8Bit(plan));
    dialog->SetBaseFile(QString::fromLocal8Bit(base));
    for (const char* link : links) {
        dialog->AddPort(QString::fromLocal8Bit(link));
    }
    QStringList boxes;
    dialog->onMessage = [&boxes](const QString& text) { boxes << text; };
    if (!dialog->Start(false)) {
        std::fprintf(stderr, "de4prog-screenshot: the fleet did not start: %s\n",
                     qPrintable(boxes.join(QStringLiteral(" / "))));
        return false;
    }
    const auto done = [dialog] {
        int rows = 0;
        for (int r = 0; r < dialog->Table().rowCount(); ++r) {
            rows += dialog->Table().Status(static_cast<std::size_t>(r)).phase ==
                    de4::fleet::Phase::Done;
        }
        return rows;
    };
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && done() < static_cast<int>(links.size())) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    LetTheFrameCome();
    if (done() != static_cast<int>(links.size())) {
        for (int r = 0; r < dialog->Table().rowCount(); ++r) {
            std::fprintf(stderr, "de4prog-screenshot: %s: %s\n",
                         qPrintable(dialog->Table().Text(r, de4::FleetTableModel::Label)),
                         qPrintable(dialog->Table().Text(r, de4::FleetTableModel::State)));
        }
    }
    const bool saved = done() == static_cast<int>(links.size()) &&
                       SaveScreen(dialog->geometry()
                                      .marginsAdded(dialog->windowHandle()->frameMargins())
                                      .united(QRect(window.geometry().topLeft(), QSize(1, 1)))
                                      .adjusted(-16, -16, 16, 16),
                                  path);
    dialog->Stop();
    while (dialog->Running()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return saved;
}

// The pictures taken one at a time: the option that names one, how many arguments it
// takes with the program's name and the option's, and what takes it.
struct Picture {
    std::string_view option;
    bool (*fits)(int argc);
    bool (*save)(int argc, char** argv);
};

const Picture kPictures[] = {
    {"--zoom", [](int n) { return n == 6; },
     [](int, char** a) { return de4::shots::SaveZoomed(a[2], std::atoi(a[3]), a[4], a[5]); }},
    {"--about", [](int n) { return n == 3; }, [](int, char** a) { return SaveAbout(a[2]); }},
    {"--service", [](int n) { return n == 3; },
     [](int, char** a) { return SaveServiceMenu(a[2]); }},
    {"--modified", [](int n) { return n == 4; },
     [](int, char** a) { return SaveModifiedTitle(a[2], a[3]); }},
    {"--compare", [](int n) { return n == 5; },
     [](int, char** a) { return SaveComparison(a[2], a[3], a[4]); }},
    {"--journal", [](int n) { return n == 4; },
     [](int, char** a) { return SaveJournal(a[2], a[3]); }},
    {"--print", [](int n) { return n == 4; },
     [](int, char** a) { return de4::SavePrintPreview(a[2], a[3]); }},
    {"--fleet", [](int n) { return n >= 6; },
     [](int n, char** a) {
         return SaveFleet(a[2], a[3], a[4], {a + 5, a + n});
     }},
    {"--ports", [](int n) { return n == 4; },
     [](int, char** a) { return de4::shots::SavePortMenu(a[2], a[3]); }},
    {"--findings", [](int n) { return n == 3; },
     [](int, char** a) { return de4::shots::SaveOpenFindings(a[2]); }},
    {"--help", [](int n) { return n == 3; },
     [](int, char** a) { return de4::shots::SaveManual(a[2]); }},
};

const Picture* PictureOf(int argc, char** argv) {
    const std::string_view option = argc > 1 ? argv[1] : "";
    for (const Picture& picture : kPictures) {
        if (picture.option == option && picture.fits(argc)) {
            return &picture;
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[]) {
    const Picture* picture = PictureOf(argc, argv);
    if (picture == nullptr && argc != 4 && argc != 6) {
        std::fprintf(stderr,
                     "usage: de4prog-screenshot VHF.png HF.png MENU.png [READOUT.png LINK]\n"
                     "       de4prog-screenshot --about ABOUT.png\n"
                     "       de4prog-screenshot --service SERVICE.png\n"
                     "       de4prog-screenshot --modified TITLE.png FILE.dat\n"
                     "       de4prog-screenshot --compare COMPARE.png FILE.dat LINK\n"
                     "       de4prog-screenshot --journal JOURNAL.png JOURNAL.jsonl\n"
                     "       de4prog-screenshot --print PREVIEW.png FILE.dat\n"
                     "       de4prog-screenshot --fleet FLEET.png PLAN.csv BASE.dat LINK...\n"
                     "       de4prog-screenshot --ports PORTS.png LINK\n"
                     "       de4prog-screenshot --findings FINDINGS.png | --help HELP.png\n"
                     "       de4prog-screenshot --zoom ZOOM.png PERCENT FILE.dat vhf|hf\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("de4prog"));
    de4::SetUpApplication();
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    if (picture != nullptr) {
        return picture->save(argc, argv) ? 0 : 1;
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

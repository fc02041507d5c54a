// The About box (modal, its texts, OK), and the program's start and end: the main window
// first with its headings written, the About box made when first asked for, the commands
// behind the menu, the devices of --com1 / --com2, exit code 0.
#include <QCommandLineParser>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "ProgramVersion.h"
#include "UiTestSupport.h"
#include "files/ParamFile.h"
#include "support/ProcessRun.h"
#include "support/WindowStartup.h"
#include "ui/AboutForm.h"
#include "ui/FileDialogs.h"
#include "ui/MainForm.h"
#include "ui/Startup.h"

using namespace de4;
using namespace de4::test;

namespace {

// What was seen of the About box while it was open. The call that opens the box returns only after
// it is closed, so the values are collected here from inside and checked afterwards. `box` stays
// null if some other modal window came up.
struct AboutSeen {
    TAboutForm* box = nullptr;
    bool modal = false;
    QString title, product, version;
    QSize client;
    bool fixed = false;
    bool okHasFocus = false;
    bool okBold = false;
    bool icon = false;
    bool centred = false;
};

// Looks at the open About box and closes it with OK.
void LookAndClose(AboutSeen& seen) {
    // Must be set up before the call that opens the box, since that call blocks. The timer then
    // fires in the box's own event loop. `seen` is captured by reference and has to live until
    // then.
    WhenModal([&seen](QWidget* modal) {
        seen.box = qobject_cast<TAboutForm*>(modal);
        // An unexpected modal window is closed too, as otherwise the blocked call would not
        // return. The null `box` then fails the test.
        if (seen.box == nullptr) {
            modal->close();
            return;
        }
        auto* ok = modal->findChild<QPushButton*>("OKButton");
        seen.modal = seen.box->isModal();
        seen.title = modal->windowTitle();
        seen.product = modal->findChild<QLabel*>("ProductName")->text();
        seen.version = modal->findChild<QLabel*>("Version")->text();
        seen.client = modal->size();
        // Equal minimum and maximum sizes are what keeps the user from resizing a window in Qt.
        seen.fixed = modal->minimumSize() == modal->maximumSize();
        seen.okHasFocus = QApplication::focusWidget() == ok;
        seen.okBold = ok->font().bold();
        const QLabel* icon = modal->findChild<QLabel*>("ProgramIcon");
        seen.icon = !icon->pixmap().isNull() && icon->hasScaledContents();
        const QRect screen = modal->screen()->availableGeometry();
        // Integer centres are rounded when a width or height is even, so a distance of up to 2
        // pixels, both axes added, counts as centred.
        seen.centred = (modal->frameGeometry().center() - screen.center()).manhattanLength() <= 2;
        // The click comes last, because the focus and the position have to be read while the box
        // is still open.
        QTest::mouseClick(ok, Qt::LeftButton);
    });
}

}  // namespace

class AboutStartupTest : public QObject {
    Q_OBJECT

  private slots:
    void about_box_is_modal_shows_its_texts_and_closes_with_ok() {
        TMainForm window;
        QVERIFY(ShowActive(window));

        AboutSeen first;
        LookAndClose(first);
        window.N6Click();  // returns once OK has closed the box
        QVERIFY(first.box != nullptr);
        QVERIFY(first.modal);
        QCOMPARE(first.title, "");
        QCOMPARE(first.product, " ПРОГРАМА ПРОГРАМУВАННЯ");
        QCOMPARE(first.version, "Версія 1");
        QCOMPARE(first.client, QSize(298, 213));
        QVERIFY(first.fixed);
        QVERIFY(first.okHasFocus);
        QVERIFY(first.okBold);
        QVERIFY(first.icon);
        QVERIFY(first.centred);
        // The box is hidden and not destroyed by OK, so the pointer can still be used here and
        // compared with the second one below.
        QVERIFY(!first.box->isVisible());

        // Created once, shown again.
        AboutSeen second;
        // The second showing checks that the same object comes back and that OK has the focus
        // again, wherever it was when the box closed.
        LookAndClose(second);
        window.N6Click();
        QCOMPARE(second.box, first.box);
        QVERIFY(second.okHasFocus);
    }

    void start_up_order_and_exit_code() {
        QString title, heading, com1Tip, com2Tip, dialogName;
        bool aboutNotYet = false, isMainWindow = false, aboutOver = false;
        QVERIFY(RunWithWindow({}, [&](TMainForm& main) {
            isMainWindow = main.isVisible() && main.parentWidget() == nullptr;
            title = main.windowTitle();
            heading = main.StringGrid2()->model()->index(0, 1).data().toString();
            // Made the first time "ПРО ПРОГРАМУ" asks for it, not at the start.
            aboutNotYet = TopLevel<TAboutForm>() == nullptr && main.AboutForm() == nullptr;
            AboutSeen seen;
            LookAndClose(seen);
            main.N6Click();
            // Over the main window, so that the window manager keeps it with it.
            aboutOver = seen.box != nullptr && main.AboutForm() == seen.box &&
                        seen.box->parentWidget() == &main && seen.box->isWindow();
            com1Tip = main.findChild<QRadioButton*>("com1")->toolTip();
            com2Tip = main.findChild<QRadioButton*>("com2")->toolTip();
            // "ЧИТАННЯ" has its commands: the open dialog comes up (and is cancelled).
            WhenModal([&dialogName](QWidget* modal) {
                dialogName = modal->objectName();
                if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                    dialog->reject();
                } else {
                    modal->close();
                }
            });
            main.findChild<QAction*>("N3")->trigger();
        }));
        QVERIFY(isMainWindow);
        QCOMPARE(title, "ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)");
        QCOMPARE(heading, "ЗНАЧЕННЯ");  // FormCreate ran while the window was built
        QVERIFY(aboutNotYet);
        QVERIFY(aboutOver);
        QCOMPARE(dialogName, "OpenDialog1");
        // Without options the buttons open the platform's own ports.
        QCOMPARE(com1Tip, "/dev/ttyS0");
        QCOMPARE(com2Tip, "/dev/ttyS1");
    }

    void command_line_devices_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("com1");
        QTest::addColumn<QString>("com2");
        QTest::newRow("none") << QStringList{} << ""
                              << "";
        QTest::newRow("com1 only") << QStringList{"--com1", "/dev/ttyUSB0"} << "/dev/ttyUSB0"
                                   << "";
        QTest::newRow("both, one with =")
            << QStringList{"--com1=/dev/serial/by-id/usb-FTDI-if00", "--com2", "/dev/ttyACM1"}
            << "/dev/serial/by-id/usb-FTDI-if00"
            << "/dev/ttyACM1";
        QTest::newRow("a bare device name is kept") << QStringList{"--com2", "ttyUSB1"} << ""
                                                    << "ttyUSB1";
        QTest::newRow("the other port's name") << QStringList{"--com2", "COM1"} << ""
                                               << "/dev/ttyS0";
        // "@" stands for the temporary folder, whose path is not known until the test runs. A file
        // named "station" exists there, so that name becomes a full path, while "ttyUSB1", which
        // has no such file, stays as typed.
        QTest::newRow("a file of the current folder")
            << QStringList{"--com1", "station"} << "@/station"
            << "";
    }

    void command_line_devices() {
        QFETCH(QStringList, args);
        QFETCH(QString, com1);
        QFETCH(QString, com2);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file has to exist, and its folder has to be the current one, before the options are
        // read, as "station" is looked up relative to it.
        QFile link(dir.filePath("station"));
        QVERIFY(link.open(QIODevice::WriteOnly));
        const QString cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));

        QCommandLineParser parser;
        AddStartOptions(parser);
        // parse() reports an error through its result, where process() would end the test program.
        // The first entry is the program's name, which the parser skips.
        const bool parsed = parser.parse(QStringList{"de4prog"} + args);
        const StartOptions options = StartOptionsFrom(parser);
        // Put back before the first check that can leave the test, so that a failure does not
        // leave later tests in a folder that has been deleted.
        QDir::setCurrent(cwd);
        QVERIFY2(parsed, qPrintable(parser.errorText()));
        QCOMPARE(options.com1Device, QString(com1).replace("@", dir.path()));
        QCOMPARE(options.com2Device, com2);
    }

    // --classic: the design's menu bar alone, the six commands; without it "СЕРВІС" too.
    void classic_start_up_has_the_designs_menu_alone_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("menus");
        QTest::newRow("as installed") << QStringList{} << 7;
        QTest::newRow("--classic") << QStringList{"--classic"} << 6;
    }

    void classic_start_up_has_the_designs_menu_alone() {
        QFETCH(QStringList, args);
        QFETCH(int, menus);
        StartOptions options;
        QVERIFY(!ReadCommandLine(QStringList{"de4prog"} + args, true, options).has_value());
        QStringList bar;
        QVERIFY(RunWithWindow(options, [&](TMainForm& main) {
            for (const QAction* item : main.menuBar()->actions()) {
                bar << item->text();
            }
        }));
        QCOMPARE(bar.size(), menus);
        QCOMPARE(bar.mid(0, 6), QStringList({"ПРОГРАМУВАННЯ", "ЗЧИТУВАННЯ РПЗУ", "ЧИТАННЯ", "ЗАПИС",
                                             "ВИХІД", "ДОПОМОГА"}));
    }

    void start_up_with_devices_names_them_on_the_buttons() {
        QString com1Tip, com2Tip;
        // Only com1 is given a device, which shows that com2 keeps the platform's port
        // independently of it.
        QVERIFY(RunWithWindow({"/dev/ttyUSB3", ""}, [&](TMainForm& main) {
            com1Tip = main.findChild<QRadioButton*>("com1")->toolTip();
            com2Tip = main.findChild<QRadioButton*>("com2")->toolTip();
        }));
        QCOMPARE(com1Tip, "/dev/ttyUSB3");
        QCOMPARE(com2Tip, "/dev/ttyS1");
    }

    void port_that_cannot_be_opened_shows_the_message_then_what_the_checks_found() {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("no-adapter"));
        QString box;
        bool lookedReady = true;
        int boxes = 0;
        QVERIFY(RunWithWindow({missing, ""}, [&](TMainForm& main) {
            const auto takeBox = [&box, &boxes](QMessageBox* m) {
                box = m->text();
                ++boxes;
                m->close();
            };
            test::WhenMessageBox(takeBox);
            auto* com1 = main.findChild<QRadioButton*>("com1");
            com1->click();
            // Once the message is closed: the port as not open, and a click tries again.
            auto* ports = main.findChild<QWidget*>("GroupBox2");
            lookedReady = com1->isChecked() || main.findChild<QAction*>("N1")->isVisible() ||
                          main.findChild<QAction*>("N2")->isVisible() ||
                          ports->palette().color(QPalette::Window) != QColor(0, 128, 128);
            test::WhenMessageBox(takeBox);
            com1->click();
        }));
        QVERIFY2(!lookedReady, "a port that did not open looks ready");
        QCOMPARE(boxes, 2);
        const QString message = QStringLiteral("Не вдалося відкрити порт com1 (%1): ").arg(missing);
        // Rich text, with word joiners that keep the paths whole.
        QTextDocument shown;
        shown.setHtml(box);
        const QString plain = shown.toPlainText().remove(QChar(0x2060));
        QVERIFY2(plain.startsWith(message), qPrintable(plain));
        QVERIFY2(plain.contains(QStringLiteral("Пристрій. %1 немає; ").arg(missing)),
                 qPrintable(plain));
        QVERIFY2(plain.contains(QStringLiteral("Що зробити: Перевірте кабель")), qPrintable(plain));
        QVERIFY2(!plain.contains(QStringLiteral("passed")), qPrintable(plain));
    }

    // Answered before the toolkit starts: no display is needed, and none is given.
    void command_line_answered_without_a_display_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");  // a part of standard output
        QTest::addColumn<QString>("err");  // a part of standard error
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "--com1 <DEVICE>"
                                << "";
        QTest::newRow("-h names the file and the default ports")
            << QStringList{"-h"} << 0 << "/dev/ttyS0"
            << "";
        QTest::newRow("--help-all") << QStringList{"--help-all"} << 0 << "FILE.dat"
                                    << "";
        QTest::newRow("--version")
            << QStringList{"--version"} << 0
            << QStringLiteral("de4prog %1\n").arg(de4::kProgramVersion) << "";
        QTest::newRow("unknown option") << QStringList{"--com3", "/dev/ttyS2"} << 2 << ""
                                        << "Unknown option 'com3'";
        // One value follows as a separate argument and the other after "=", so both spellings have
        // to count towards the repetition.
        QTest::newRow("--com1 twice") << QStringList{"--com1", "a", "--com1=b"} << 2 << ""
                                      << "--com1 given more than once";
        QTest::newRow("--com2 twice") << QStringList{"--com2", "a", "--com2", "b"} << 2 << ""
                                      << "--com2 given more than once";
        QTest::newRow("two files") << QStringList{"a.dat", "b.dat"} << 2 << ""
                                   << "one file at a time";
        // With an option of the toolkit's, the rest is read once the toolkit has taken it.
        QTest::newRow("the toolkit's option, then --version")
            << QStringList{"-platform", "offscreen", "--version"} << 0
            << QStringLiteral("de4prog %1\n").arg(de4::kProgramVersion) << "";
        QTest::newRow("the toolkit's option, then --com1 twice")
            << QStringList{"-platform", "offscreen", "--com1", "a", "--com1", "b"} << 2 << ""
            << "--com1 given more than once";
    }

    void command_line_answered_without_a_display() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        test::ProcessSetUp setUp;
        setUp.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
        setUp.timeoutMs = 20000;
        const test::ProcessRun program =
            test::RunProcess(QStringLiteral(DE4_BIN_DIR "/de4prog"), args, setUp);
        const QString& stdOut = program.out;
        const QString& stdErr = program.err;
        QVERIFY2(program.problem.isEmpty(), qPrintable(program.problem));
        QVERIFY2(program.exitCode == exitCode, qPrintable(stdErr));
        QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
        if (exitCode == 0 && !args.contains("-platform")) {
            QCOMPARE(stdErr, "");  // a started toolkit may warn about its environment
        } else if (exitCode != 0) {
            QCOMPARE(stdOut, "");
        }
    }

    // The bytes of a name that is no valid UTF-8 reach the options unchanged.
    void command_line_names_keep_their_bytes() {
        // Strings of their own, because argv needs writable characters. They must outlive the
        // array, which only points into them.
        std::string program = "de4prog", com1 = "--com1", device = "/dev/\xCF\xF0",
                    file = "/tmp/\xCF\xF0\xE8\xE2\xB3\xF2.dat";
        char* argv[] = {program.data(), com1.data(), device.data(), file.data()};
        StartOptions options;
        QVERIFY(!ReadCommandLine(ArgumentsOf(4, argv), true, options).has_value());
        // The file name is kept as bytes and compared directly. The device is held as a QString,
        // so it must turn back into the same bytes through NativeName.
        QCOMPARE(options.file, file);
        QCOMPARE(NativeName(options.com1Device), device);
    }

    // "de4prog FILE", as a file manager's "Open with" starts it: the file is opened on the
    // sheet as "ЧИТАННЯ" opens one, or its failure shown in the error box.
    void start_up_opens_the_file_given_data() {
        QTest::addColumn<QByteArray>("content");  // the file's bytes; "fifo": a FIFO there
        QTest::addColumn<QString>("error");       // the error box's text; "": none
        QTest::addColumn<QByteArray>("name");     // the file's name in its folder
        // A record as saving writes one: both checksums match their blocks.
        QByteArray hf(31, '\0');
        for (int i = 0; i < 30; ++i) {
            hf[i] = char(7 * i + 3);
        }
        TParamImage image;
        std::copy_n(hf.begin(), kImageSize, image.bytes.begin());
        hf[kOffsetChecksumA] = char(ComputeChecksumA(image));
        hf[kOffsetChecksumB] = char(ComputeChecksumB(image));
        QByteArray vhf = hf;
        vhf[30] = 1;
        const QByteArray plain("sheet.dat");
        QTest::newRow("HF") << hf << "" << plain;
        QTest::newRow("VHF") << vhf << "" << plain;
        QTest::newRow("30 bytes") << hf.left(30) << "Read beyond end of file." << plain;
        QTest::newRow("missing") << QByteArray() << "File not found." << plain;
        QTest::newRow("a FIFO, not waited for")
            << QByteArray("fifo") << "File access denied." << plain;
        // "Привіт.dat" in cp1251, as an old Windows machine names it.
        QTest::newRow("a name that is no valid UTF-8")
            << vhf << "" << QByteArray("\xCF\xF0\xE8\xE2\xB3\xF2.dat");
    }

    void start_up_opens_the_file_given() {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QFETCH(QByteArray, name);
        QTemporaryDir dir;
        const std::string path =
            QFile::encodeName(dir.path()).toStdString() + "/" + name.toStdString();
        // Qt's own clean-up does not see a name that is no valid UTF-8.
        struct Unlink {
            // Declared after `dir` and so destroyed before it: the file is gone when QTemporaryDir
            // removes the folder. The destructor also runs when a failed check returns early.
            std::string path;
            ~Unlink() { ::unlink(path.c_str()); }
        } unlinkAtEnd{path};
        // Three cases: a FIFO, a file with the given bytes, or, for the "missing" row, nothing at
        // the path.
        if (content == "fifo") {
            QCOMPARE(::mkfifo(path.c_str(), 0666), 0);
        } else if (!content.isEmpty()) {
            // Written with the system's calls: Qt's cannot name such a file.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, content.constData(), std::size_t(content.size())),
                     ssize_t(content.size()));
            ::close(fd);
        }
        // The sheet to expect. A good file goes through LoadRecordIntoSheet directly, so the test
        // compares the start-up route with plain loading. For a failing one the sheet stays as
        // FormCreate left it, since a failed open must change nothing.
        ParamSheet expected;
        expected.FormCreate();
        if (error.isEmpty()) {
            TParamFileRecord record;
            // Reached only by rows without an error, which have the full 31 bytes. The 30-byte row
            // would be read past its end.
            std::copy_n(content.begin(), kRecordSize, record.bytes.begin());
            expected.SetBand(LoadRecordIntoSheet(expected, record));
        }

        QList<MessageBoxShown> boxes;
        QStringList seen;
        bool grid1Visible = false, hfChecked = false;
        StartOptions options;
        options.file = path;
        QVERIFY(RunWithWindow(options, [&](TMainForm& main) {
            // Installed before the window's loop opens the file, so that the error box is caught.
            main.onMessageBox = [&boxes](const MessageBoxShown& box) { boxes << box; };
            // After the file was opened, which the window does once its loop runs.
            QTimer::singleShot(0, &main, [&, window = &main] {
                seen = SheetTexts(window->Sheet());
                grid1Visible = window->StringGrid1()->isVisible();
                hfChecked = window->findChild<QRadioButton*>("RadioButton2")->isChecked();
            });
        }));
        QCOMPARE(seen, SheetTexts(expected));
        // The window must follow the band: HF checks RadioButton2 and hides the channel grid, VHF
        // does the opposite. In the error rows the band is the one a new sheet starts with.
        const bool hf = expected.ChosenBand() == Band::HF;
        QCOMPARE(hfChecked, hf);
        QCOMPARE(grid1Visible, !hf);
        if (error.isEmpty()) {
            QCOMPARE(boxes.size(), 0);
            // As after the open dialog: the next dialog opens in the file's folder.
            QCOMPARE(QtFileDialogs::LastFolder(), dir.path());
        } else {
            // One failure gives exactly one box, with the same texts as `de4tool show` prints for
            // these cases.
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.front().icon, QMessageBox::Critical);
            QCOMPARE(boxes.front().text, error);
        }
    }
};

// The result of the test run becomes the exit status of the process.
int main(int argc, char* argv[]) {
    return RunWindowTests<AboutStartupTest>(argc, argv);
}

#include "about_startup_test.moc"

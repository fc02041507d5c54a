// The About box (modal, its texts, OK), and the program's start and end: the main window
// first with its headings written, the About box hidden, the commands behind the menu,
// the devices of --com1 / --com2, exit code 0.
#include <QCommandLineParser>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "UiTestSupport.h"
#include "ui/AboutForm.h"
#include "ui/MainForm.h"
#include "ui/Startup.h"

using namespace de4;
using namespace de4::test;

namespace {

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
    WhenModal([&seen](QWidget* modal) {
        seen.box = qobject_cast<TAboutForm*>(modal);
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
        seen.fixed = modal->minimumSize() == modal->maximumSize();
        seen.okHasFocus = QApplication::focusWidget() == ok;
        seen.okBold = ok->font().bold();
        const QLabel* icon = modal->findChild<QLabel*>("ProgramIcon");
        seen.icon = !icon->pixmap().isNull() && icon->hasScaledContents();
        const QRect screen = modal->screen()->availableGeometry();
        seen.centred = (modal->frameGeometry().center() - screen.center()).manhattanLength() <= 2;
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
        QVERIFY(!first.box->isVisible());

        // Created once, shown again.
        AboutSeen second;
        LookAndClose(second);
        window.N6Click();
        QCOMPARE(second.box, first.box);
        QVERIFY(second.okHasFocus);
    }

    void start_up_order_and_exit_code() {
        QString title, heading, com1Tip, com2Tip, dialogName;
        bool aboutHidden = false, aboutGiven = false, isMainWindow = false;
        QTimer::singleShot(0, [&] {
            TMainForm* main = nullptr;
            TAboutForm* about = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                main = main ? main : qobject_cast<TMainForm*>(w);
                about = about ? about : qobject_cast<TAboutForm*>(w);
            }
            if (main == nullptr) {
                QApplication::exit(1);
                return;
            }
            isMainWindow = main->isVisible() && main->parentWidget() == nullptr;
            title = main->windowTitle();
            heading = main->StringGrid2()->model()->index(0, 1).data().toString();
            aboutHidden = about != nullptr && !about->isVisible();
            aboutGiven = about != nullptr && main->AboutForm() == about;
            com1Tip = main->findChild<QRadioButton*>("com1")->toolTip();
            com2Tip = main->findChild<QRadioButton*>("com2")->toolTip();
            // "ЧИТАННЯ" has its commands: the open dialog comes up (and is cancelled).
            WhenModal([&dialogName](QWidget* modal) {
                dialogName = modal->objectName();
                if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                    dialog->reject();
                } else {
                    modal->close();
                }
            });
            main->findChild<QAction*>("N3")->trigger();
            main->N5Click();  // closing the main window ends the message loop
        });
        QCOMPARE(RunDe4prog(*qApp), 0);
        QVERIFY(isMainWindow);
        QCOMPARE(title, "ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)");
        QCOMPARE(heading, "ЗНАЧЕННЯ");  // FormCreate ran while the window was built
        QVERIFY(aboutHidden);
        QVERIFY(aboutGiven);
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
        QFile link(dir.filePath("station"));
        QVERIFY(link.open(QIODevice::WriteOnly));
        const QString cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));

        QCommandLineParser parser;
        AddStartOptions(parser);
        const bool parsed = parser.parse(QStringList{"de4prog"} + args);
        const TStartOptions options = StartOptionsFrom(parser);
        QDir::setCurrent(cwd);
        QVERIFY2(parsed, qPrintable(parser.errorText()));
        QCOMPARE(options.com1Device, QString(com1).replace("@", dir.path()));
        QCOMPARE(options.com2Device, com2);
    }

    void start_up_with_devices_names_them_on_the_buttons() {
        QString com1Tip, com2Tip;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* main = qobject_cast<TMainForm*>(w)) {
                    com1Tip = main->findChild<QRadioButton*>("com1")->toolTip();
                    com2Tip = main->findChild<QRadioButton*>("com2")->toolTip();
                    main->N5Click();
                    return;
                }
            }
            QApplication::exit(1);
        });
        QCOMPARE(RunDe4prog(*qApp, {"/dev/ttyUSB3", ""}), 0);
        QCOMPARE(com1Tip, "/dev/ttyUSB3");
        QCOMPARE(com2Tip, "/dev/ttyS1");
    }

    void program_help_and_a_wrong_option() {
        QProcess help;
        help.start(QStringLiteral(DE4_BIN_DIR "/de4prog"), {"--help"});
        QVERIFY(help.waitForFinished(20000));
        QCOMPARE(help.exitCode(), 0);
        const QString text = QString::fromUtf8(help.readAllStandardOutput());
        QVERIFY2(text.contains("--com1 <DEVICE>") && text.contains("--com2 <DEVICE>") &&
                     text.contains("/dev/ttyS0"),
                 qPrintable(text));

        QProcess wrong;
        wrong.start(QStringLiteral(DE4_BIN_DIR "/de4prog"), {"--com3", "/dev/ttyS2"});
        QVERIFY(wrong.waitForFinished(20000));
        QVERIFY(wrong.exitCode() != 0);
        QVERIFY(QString::fromUtf8(wrong.readAllStandardError()).contains("com3"));
    }
};

QTEST_MAIN(AboutStartupTest)
#include "about_startup_test.moc"

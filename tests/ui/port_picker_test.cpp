// The port picker, offscreen: the device a button opens is marked on its menu, a device
// the window holds itself is never called busy, "Інший пристрій..." browses devices and
// files, the context-menu key reaches Com2's menu without opening Com2, and a port that
// does not open is explained in a box laid out for a proportional font, with advice in
// the window's words.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include "UiTestSupport.h"
#include "platform/DeviceHolders.h"
#include "platform/PortChecks.h"
#include "support/PseudoTerminal.h"
#include "support/WindowStartup.h"
#include "ui/MainForm.h"
#include "ui/PortFindings.h"
#include "ui/PortMenu.h"

namespace de4 {
namespace {

// The lookup goes by object name at whatever depth. A name that matches nothing gives null, and
// the tests use the result unchecked, so a renamed button crashes them rather than failing a
// check.
QRadioButton* Button(TMainForm& main, const char* name) {
    return main.findChild<QRadioButton*>(QLatin1String(name));
}

// The menu is looked up afresh on each call, so a test has to open it first. It also has to be
// shown without blocking, because the tests read it after the call that opened it returns.
QMenu* PortMenu(TMainForm& main) {
    return main.findChild<QMenu*>(QStringLiteral("portMenu"));
}

// Collects the texts in menu order and looks only at the menu's own actions. Marks inside a
// submenu are not counted, so a submenu is passed in separately.
QStringList Checked(const QMenu& menu) {
    QStringList texts;
    for (QAction* a : menu.actions()) {
        if (a->isChecked()) {
            texts << a->text();
        }
    }
    return texts;
}

// Parsing the HTML and reading it back drops tags and resolves entities. Taking out the word
// joiners (U+2060) as well lets the result be compared with ordinary text, in which they do not
// occur.
QString Plain(const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText().remove(QChar(0x2060));
}

// The lines `html` takes at `width` pixels in `font`, word-wrapped as a label wraps them,
// without the word joiners.
QStringList LinesAt(const QString& html, const QFont& font, int width) {
    QTextDocument doc;
    doc.setDefaultFont(font);
    QTextOption option;
    // With WordWrap a word too wide for the line sticks out instead of being split anywhere. A
    // path that comes out broken was therefore broken at a place where wrapping is allowed, such
    // as after a hyphen, and not for want of room.
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);
    doc.setHtml(html);
    doc.setTextWidth(width);
    doc.size();  // lays the document out
    QStringList lines;
    // The document's text holds no trace of where lines wrap; only each paragraph's layout knows
    // that. So the lines are cut out of the block's text, paragraph by paragraph.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Start and length count characters of the block's text with the joiners still in it.
            // The joiners may only be removed after the cut, or each later line of the paragraph
            // would be shifted.
            lines << block.text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
        }
    }
    return lines;
}

// Every path of `plain` is whole on one of `lines`.
void ExpectPathsWhole(const QString& plain, const QStringList& lines) {
    // A path is a slash and at least two more characters, up to a blank, comma, semicolon or
    // parenthesis. The last character may not be a dot or colon either, so "/dev/ttyUSB0." gives
    // "/dev/ttyUSB0", while the dots inside "/run/lock/LCK..ttyUSB0" stay.
    static const QRegularExpression kPath(QStringLiteral(R"(/[^\s,;()]+[^\s,;().:])"));
    int paths = 0;
    for (auto it = kPath.globalMatch(plain); it.hasNext(); ++paths) {
        const QString path = it.next().captured();
        const bool whole = std::any_of(lines.begin(), lines.end(),
                                       [&](const QString& line) { return line.contains(path); });
        QVERIFY2(whole, qPrintable(path + QStringLiteral(" broken in:\n") + lines.join('\n')));
    }
    // Without this a text with no path in it would pass with nothing compared.
    QVERIFY(paths > 0);
}

}  // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. Tests that need the window copy what they see into locals inside the
// callback and mostly compare afterwards, because a failed check inside a lambda leaves only the
// lambda.
class PortPickerTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before every test and every data row, so nothing an earlier one stored in
    // these settings reaches the next.
    void init() {
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("de4prog"),
                  QStringLiteral("de4prog"))
            .clear();
    }

    // --- the menu ------------------------------------------------------------------

    void menu_marks_the_current_device_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("openDevice");  // the window's open port, by Com1
        QTest::addColumn<QString>("checked");     // the one marked item's text
        QTest::addColumn<QString>("firstText");
        QTest::newRow("present device") << "/dev/ttyUSB1"
                                        << ""
                                        << "/dev/ttyUSB1 - CP2102"
                                        << "/dev/ttyUSB0 - FT232R";
        // A device that is not in the list still has to show as the current one, so an item is
        // added for it at the top. That is why the marked text and the first text are the same
        // here.
        QTest::newRow("device not present: listed first") << "/dev/ttyS7"
                                                          << ""
                                                          << "/dev/ttyS7 (не серед знайдених)"
                                                          << "/dev/ttyS7 (не серед знайдених)";
        // The note about Com1 goes on ttyUSB0, which Com1 has open, while the mark stays on
        // ttyUSB1, the device of the button whose menu this is.
        QTest::newRow("held by the other button: said so, not busy")
            << "/dev/ttyUSB1"
            << "/dev/ttyUSB0"
            << "/dev/ttyUSB1 - CP2102"
            << "/dev/ttyUSB0 - FT232R [відкритий у цьому вікні кнопкою Com1]";
    }
    void menu_marks_the_current_device() {
        QFETCH(QString, current);
        QFETCH(QString, openDevice);
        QFETCH(QString, checked);
        QFETCH(QString, firstText);
        const QList<PresentPort> present = {
            {"/dev/ttyUSB0", "/dev/ttyUSB0 - FT232R", "serial:A1", false},
            {"/dev/ttyUSB1", "/dev/ttyUSB1 - CP2102", "serial:B2", false},
        };
        QMenu menu;
        QString picked;
        bool other = false;
        // The menu is filled directly from the made-up list, so neither a window nor real adapters
        // are needed. It is Com2's menu, and Com1 is the button that holds openDevice.
        FillPortMenu(
            menu, present, {PortButton::Com2, current, openDevice, PortButton::Com1},
            [&](const QString& d) { picked = d; }, [&] { other = true; });
        // Comparing whole lists fails on a missing mark as well as on a second one.
        QCOMPARE(Checked(menu), QStringList{checked});
        QCOMPARE(menu.actions().first()->text(), firstText);
        QCOMPARE(menu.actions().last()->text(), QStringLiteral("Інший пристрій..."));
        // The browse item is last and one more action stands before it, so the last device is
        // third from the end. With the two found devices that is index 1 of four actions; with
        // ttyS7 added in front, index 2 of five.
        menu.actions().value(menu.actions().size() - 3)->trigger();  // the last device
        // The callback gets the bare device path, not the item's text with the adapter's name
        // behind it.
        QCOMPARE(picked, QStringLiteral("/dev/ttyUSB1"));
        menu.actions().last()->trigger();
        QVERIFY(other);
    }

    void window_marks_the_device_the_button_opens() {
        const test::PseudoTerminal pty;
        StartOptions options;
        options.com2Device = QString::fromStdString(pty.Slave());
        QStringList checked;
        QVERIFY(test::RunWithWindow(options, [&](TMainForm& main) {
            main.ShowPortMenu(PortButton::Com2, {0, 0});
            QVERIFY(PortMenu(main) != nullptr);
            checked = Checked(*PortMenu(main));
            PortMenu(main)->close();
        }));
        // The count is checked first because first() must not be called on an empty list; a
        // failure here returns before it.
        QCOMPARE(checked.size(), 1);
        QVERIFY2(checked.first().startsWith(options.com2Device), qPrintable(checked.first()));
    }

    // The window's own open port has the window's lock file; the port list must not take
    // it for another program's.
    void own_open_port_is_not_busy() {
        const test::PseudoTerminal pty;
        const std::string slave = pty.Slave();
        const std::string lockFile = QtLockFilePath(slave);
        if (lockFile.empty()) {
            QSKIP("Qt keeps no lock file here");
        }
        StartOptions options;
        options.com1Device = QString::fromStdString(slave);
        SystemPaths paths = SystemPathsOfThisMachine();
        // The search is narrowed to the one folder where Qt puts the lock for this device, so lock
        // files in other folders cannot change the count below.
        paths.lockFolders = {QFileInfo(QString::fromStdString(lockFile)).path().toStdString()};
        std::vector<DeviceLockFile> locks;
        // The result hoped for is an empty string, so the start value is not empty: if the lookup
        // were never reached, the last check would fail.
        std::string holder = "not looked at";
        QVERIFY(test::RunWithWindow(options, [&](TMainForm& main) {
            Button(main, "com1")->click();
            // The visible N1 action is the sign that the port did open. Locks and holder are then
            // read inside the callback, while the window still has the port.
            QVERIFY(main.findChild<QAction*>(QStringLiteral("N1"))->isVisible());  // open
            locks = FindDeviceLockFiles(slave, paths.lockFolders, paths.proc);
            holder = DeviceHolderText(slave, paths);
        }));
        // First it is shown that a lock file exists and carries this process's id. Only then does
        // the empty holder text mean that the window's own lock was left out, and not that there
        // was no lock to find.
        QCOMPARE(locks.size(), std::size_t{1});
        QCOMPARE(locks.front().pid, QCoreApplication::applicationPid());
        QCOMPARE(holder, std::string());
    }

    void another_device_is_browsed_for() {
        const test::PseudoTerminal pty;
        QTemporaryDir dir;
        // A virtual station's link to its pseudo-terminal.
        const QString link = dir.filePath(QStringLiteral("station"));
        QVERIFY(QFile::link(QString::fromStdString(pty.Slave()), link));
        QString before;
        QString browsedTo;
        int editWidth = 0;
        QString tip;
        QVERIFY(test::RunWithWindow({}, [&](TMainForm& main) {
            main.ShowPortMenu(PortButton::Com1, {0, 0});
            // The handler is set up before the action is triggered, because the trigger returns
            // only when the dialog is closed. The file dialog inside follows the same order:
            // handler first, then the click on the browse button.
            test::WhenModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<OtherDeviceDialog*>(modal);
                QVERIFY(dialog != nullptr);
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("DeviceEdit"));
                before = edit->text();
                editWidth = edit->width();
                edit->setText(link);  // the dialog opens in the folder of the name typed
                test::WhenModal([&](QWidget* files) {
                    auto* fileDialog = qobject_cast<QFileDialog*>(files);
                    QVERIFY(fileDialog != nullptr);
                    // Both sides are made canonical, since the temporary folder may itself be
                    // reached through a symbolic link and the two spellings would then differ.
                    QCOMPARE(QFileInfo(fileDialog->directory().path()).canonicalFilePath(),
                             QFileInfo(dir.path()).canonicalFilePath());
                    fileDialog->selectFile(link);
                    // QFileDialog::accept is protected, but as a slot it can be called by name
                    // through the meta-object.
                    QMetaObject::invokeMethod(fileDialog, "accept");
                });
                dialog->findChild<QPushButton*>(QStringLiteral("BrowseButton"))->click();
                browsedTo = edit->text();
                dialog->accept();
            });
            PortMenu(main)->findChild<QAction*>(QStringLiteral("OtherDeviceAction"))->trigger();
            tip = Button(main, "com1")->toolTip();
        }));
        QCOMPARE(before, QStringLiteral("/dev/ttyS0"));
        QVERIFY2(editWidth > 300, "room for a /dev/serial/by-id name");
        // The name picked is kept as the link itself and not resolved to the pseudo-terminal
        // behind it. The button's tooltip must then show the same link.
        QCOMPARE(browsedTo, link);
        QCOMPARE(tip, link);
    }

    void browse_starts_in_the_devices_folder_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::newRow("nothing typed") << ""
                                       << "/dev";
        QTest::newRow("a device") << "/dev/serial/by-id/usb-x"
                                  << "/dev/serial/by-id";
        // Neither this name nor the folder it would lie in exists, so browsing falls back to /dev.
        QTest::newRow("a folder that is not there") << "/nowhere/at/all"
                                                    << "/dev";
    }
    void browse_starts_in_the_devices_folder() {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        // The by-id folder exists only while a suitable serial device is plugged in. Without it
        // this row would meet the fallback, so it is changed to ttyS0, whose folder is /dev.
        if (typed.startsWith("/dev/serial") && !QFileInfo::exists("/dev/serial/by-id")) {
            typed = "/dev/ttyS0";
            folder = "/dev";
        }
        const OtherDeviceDialog dialog(typed, nullptr);
        QCOMPARE(dialog.BrowseFolder(), folder);
    }

    // The context-menu key on the focused port button: its menu, and the other button's
    // inside it, so that Com2's device is picked without Com2's port opened first.
    void context_menu_key_reaches_com2_without_opening_it() {
        const test::PseudoTerminal pty;
        StartOptions options;
        options.com2Device = QString::fromStdString(pty.Slave());
        // Starts as true, so the last check fails if the callback stops before it reads the
        // button.
        bool com2Checked = true;
        QStringList subChecked;
        QString subTitle;
        QVERIFY(test::RunWithWindow(options, [&](TMainForm& main) {
            // Qt reports a focus widget only for an active window, so the window has to be active
            // before the focus is set and read back.
            QVERIFY(test::ShowActive(main));
            QRadioButton* com1 = Button(main, "com1");
            com1->setFocus();
            // What the window system sends the focus widget for the context-menu key.
            QWidget* focus = QApplication::focusWidget();
            QCOMPARE(focus, com1);
            QContextMenuEvent key(QContextMenuEvent::Keyboard, focus->rect().center(),
                                  focus->mapToGlobal(focus->rect().center()));
            // sendEvent delivers the event before it returns, so the menu can be looked up on the
            // next line.
            QApplication::sendEvent(focus, &key);
            QMenu* menu = PortMenu(main);
            QVERIFY(menu != nullptr);
            auto* sub = menu->findChild<QMenu*>(QStringLiteral("otherPortMenu"));
            QVERIFY(sub != nullptr);
            subTitle = sub->title();
            subChecked = Checked(*sub);
            com2Checked = Button(main, "com2")->isChecked();
            menu->close();
        }));
        QCOMPARE(subTitle, QStringLiteral("Com2"));
        QCOMPARE(subChecked.size(), 1);
        QVERIFY2(subChecked.first().startsWith(options.com2Device), qPrintable(subChecked.first()));
        QVERIFY(!com2Checked);
    }

    // --- the box of a port that does not open ------------------------------------------

    void open_failure_box_is_in_the_windows_words() {
        StartOptions options;
        options.com1Device =
            QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0");
        MessageBoxShown seen;
        QFont font;
        int width = 0;
        QVERIFY(test::RunWithWindow(options, [&](TMainForm& main) {
            main.onMessageBox = [&](const MessageBoxShown& box) {
                seen = box;
                // The label's width in the box the window would show.
                QMessageBox shown(box.icon, box.title, box.text, box.buttons, &main);
                shown.show();
                auto* label = shown.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                font = label->font();
                width = label->contentsRect().width();
            };
            Button(main, "com1")->click();
        }));
        // QMessageBox guesses the format of its text by this same function. If it said no, the
        // tags would appear as plain characters.
        QVERIFY(Qt::mightBeRichText(seen.text));
        const QString plain = Plain(seen.text);
        QVERIFY2(plain.startsWith(QStringLiteral("Не вдалося відкрити порт com1")),
                 qPrintable(plain));
        QVERIFY2(plain.contains(QStringLiteral("Що зробити: Перевірте кабель")), qPrintable(plain));
        QVERIFY2(!plain.contains(QStringLiteral("  ")), "no columns of blanks");
        QVERIFY2(!plain.contains(QStringLiteral("--port")), qPrintable(plain));
        QVERIFY2(!plain.contains(QStringLiteral("de4tool")), qPrintable(plain));
        // The width stays 0 if no box was reported, and wrapping at that width would prove
        // nothing.
        QVERIFY(width > 0);
        ExpectPathsWhole(plain, LinesAt(seen.text, font, width));
    }

    void paths_stay_whole_in_a_narrow_box() {
        const QString finding = QStringLiteral(
            "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0 "
            "is locked by /run/lock/LCK..ttyUSB0 of minicom (pid 4242)");
        const QString html = KeepPathsWhole(finding);
        // Apart from the invisible joiners, the conversion must leave every character of the
        // finding as it was.
        QCOMPARE(Plain(html), finding);
        // At 120 pixels the long by-id path cannot fit on a line, so any place in it where
        // wrapping is still allowed would show as a break.
        ExpectPathsWhole(finding, LinesAt(html, QFont(), 120));
    }

    void advice_by_check_and_outcome_data() {
        QTest::addColumn<QString>("name");
        // The outcome travels through the table as an int and is cast back to CheckOutcome in the
        // test.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("newLogin");
        QTest::addColumn<QString>("says");  // "" for no advice
        const int failed = int(CheckOutcome::Failed);
        QTest::newRow("device missing: the cable") << "device" << failed << ""
                                                   << "" << false << "Перевірте кабель";
        QTest::newRow("held by a terminal program: named, closed")
            << "in use" << failed << "minicom"
            << "" << false << "Порт тримає програма minicom. Закрийте її";
        // The holder's name selects the wording: de4prog itself is spoken of as another window,
        // while any other named program, such as minicom above, is called by its name.
        QTest::newRow("held by another window") << "in use" << failed << "de4prog"
                                                << "" << false << "іншому вікні de4prog";
        QTest::newRow("held by nobody seen") << "in use" << failed << ""
                                             << "" << false << "Порт тримає інша програма";
        QTest::newRow("access by a group: join it") << "access" << failed << ""
                                                    << "dialout" << false << "група dialout";
        QTest::newRow("in the group, an older login") << "access" << failed << ""
                                                      << "dialout" << true << "вийдіть із системи";
        // Compare the two rows above: dialout is a group to join, or to log in again for, whereas
        // for root the advice turns to the administrator.
        QTest::newRow("access by root's group only") << "access" << failed << ""
                                                     << "root" << false << "адміністратора";
        QTest::newRow("brltty") << "brltty" << failed << ""
                                << "" << false << "brltty";
        QTest::newRow("ModemManager") << "ModemManager" << failed << ""
                                      << "" << false << "Зачекайте трохи";
        // A holder is named here on purpose: the outcome decides first, and a passed check gives
        // no advice whatever the facts say.
        QTest::newRow("passed: nothing to do") << "in use" << int(CheckOutcome::Passed) << "minicom"
                                               << "" << false << "";
        QTest::newRow("not applicable: nothing to do")
            << "ModemManager" << int(CheckOutcome::NotApplicable) << ""
            << "" << false << "";
    }
    void advice_by_check_and_outcome() {
        QFETCH(QString, name);
        QFETCH(int, outcome);
        QFETCH(QString, holder);
        QFETCH(QString, group);
        QFETCH(bool, newLogin);
        QFETCH(QString, says);
        // Each check carries a remedy with "kill" in it, so the last line of this test can show
        // that the advice is not taken from the remedy.
        const PortCheck check{name.toStdString(), CheckOutcome(outcome), std::string("found"),
                              std::string("close minicom, or end it: kill 1111")};
        PortAdviceFacts facts;
        facts.button = QStringLiteral("Com2");
        facts.holder = holder;
        facts.group = group;
        facts.groupNeedsNewLogin = newLogin;
        const QString advice = PortAdvice(check, facts);
        // The empty case needs its own exact comparison and return, since contains() with an empty
        // string is true for any advice.
        if (says.isEmpty()) {
            QCOMPARE(advice, QString());
            return;
        }
        QVERIFY2(advice.contains(says), qPrintable(advice));
        QVERIFY2(!advice.contains(QStringLiteral("kill")), qPrintable(advice));
    }

    // The box shows the findings and the window's advice, never the checks' remedies
    // (written for de4tool), and passed checks not at all.
    void box_leaves_the_command_lines_remedies_out() {
        // One check of each kind: the passed one is recognised by its words "is there", the failed
        // one by its finding and by the "kill" of its remedy. Of these only the finding may turn
        // up in the box.
        const std::vector<PortCheck> checks = {
            {"device", CheckOutcome::Passed, std::string("/dev/ttyUSB0 is there"), {}},
            {"in use", CheckOutcome::Failed,
             std::string("/dev/ttyUSB0 is open in minicom (pid 1111)"),
             std::string("close minicom, or end it: kill 1111")},
        };
        PortAdviceFacts facts;
        facts.button = QStringLiteral("Com1");
        facts.holder = QStringLiteral("minicom");
        const OpenError open{"com1", "/dev/ttyUSB0", "Пристрій зайнятий", false, false, {}};
        const QString plain = Plain(OpenFailureBoxText(open, checks, facts));
        QVERIFY2(plain.contains(QStringLiteral("/dev/ttyUSB0 is open in minicom (pid 1111)")),
                 qPrintable(plain));
        QVERIFY2(plain.contains(QStringLiteral("Порт тримає програма minicom")), qPrintable(plain));
        QVERIFY2(!plain.contains(QStringLiteral("kill")), qPrintable(plain));
        QVERIFY2(!plain.contains(QStringLiteral("is there")), qPrintable(plain));
    }
};

}  // namespace de4

// The class with Q_OBJECT is defined in this source file, so the .moc include at the end has to
// stay below it: the generated code needs the complete class.
int main(int argc, char* argv[]) {
    return de4::test::RunWindowTests<de4::PortPickerTest>(argc, argv);
}

#include "port_picker_test.moc"

// The port buttons' menu, offscreen: the serial devices present now and "Інший пристрій...",
// a device picked from it opened by the button's own path, the adapter remembered for the
// next start, --com1 over what is remembered, and the tooltip of an adapter not plugged in.
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>
#include <functional>

#include "UiTestSupport.h"
#include "support/PseudoTerminal.h"
#include "support/WindowStartup.h"
#include "ui/MainForm.h"
#include "ui/PortChoice.h"
#include "ui/PortMenu.h"
#include "ui/Startup.h"

namespace de4 {
namespace {

// Has to name the same store as the program, since the tests both plant values for it and read
// back what it saved. QSettings cannot be copied; returning the temporary directly constructs it
// in the caller.
QSettings Settings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("de4prog"),
                     QStringLiteral("de4prog"));
}

QRadioButton* Button(TMainForm& main, const char* name) {
    return main.findChild<QRadioButton*>(QLatin1String(name));
}

// Opens the button's menu as the context-menu key (or a right click) does.
QMenu* OpenMenu(TMainForm& main, const char* button, QContextMenuEvent::Reason reason) {
    // sendEvent() delivers the event before it returns, so the menu can be looked up by name right
    // after. The result is null when no menu was opened, which callers check.
    QRadioButton* b = Button(main, button);
    QContextMenuEvent event(reason, b->rect().center(), b->mapToGlobal(b->rect().center()));
    QApplication::sendEvent(b, &event);
    return main.findChild<QMenu*>(QStringLiteral("portMenu"));
}

}  // namespace

class PortMenuTest : public QObject {
    Q_OBJECT

  private slots:
    // Clears what an earlier test or row remembered, since a stored adapter would change which
    // device a button starts with.
    void init() { Settings().clear(); }

    void menu_lists_the_devices_present_then_another_device_data() {
        // The reason travels as a plain int and is cast back in the test, so the enum needs no
        // registration with Qt's type system.
        QTest::addColumn<int>("reason");
        QTest::newRow("right click") << int(QContextMenuEvent::Mouse);
        QTest::newRow("context-menu key") << int(QContextMenuEvent::Keyboard);
    }
    void menu_lists_the_devices_present_then_another_device() {
        QFETCH(int, reason);
        QStringList texts;
        // The machine's ports, read before and after the menu: another program (a test
        // beside this one, say) may take or free one meanwhile, and the menu then matches
        // one of the two readings.
        // Com2's device, /dev/ttyS1, comes first when it is not among them; from the
        // keyboard, Com1's menu comes last.
        const auto present = [reason] {
            QStringList list;
            for (const PresentPort& port : PresentPorts()) {
                list << port.text;
            }
            if (!list.contains(QStringLiteral("/dev/ttyS1"))) {
                list.prepend(QStringLiteral("/dev/ttyS1 (не серед знайдених)"));
            }
            list << QStringLiteral("Інший пристрій...");
            if (reason == QContextMenuEvent::Keyboard) {
                list << QStringLiteral("Com1");
            }
            return list;
        };
        const QStringList before = present();
        // A QVERIFY failing inside the lambda leaves only the lambda. The list then stays empty
        // and the comparison after the run fails as well.
        QVERIFY(test::RunWithWindow({}, [&](TMainForm& main) {
            QMenu* menu = OpenMenu(main, "com2", QContextMenuEvent::Reason(reason));
            QVERIFY(menu != nullptr);
            for (QAction* a : menu->actions()) {
                if (!a->isSeparator()) {
                    texts << a->text();
                }
            }
            menu->close();
        }));
        const QStringList after = present();
        // Matching the later reading is enough. Otherwise the earlier one must match, and QCOMPARE
        // reports the difference.
        if (texts != after) {
            QCOMPARE(texts, before);
        }
        // Everything ahead of the entry for another device must be a device path; the entries from
        // there on are commands.
        for (qsizetype i = 0; i < texts.indexOf(QStringLiteral("Інший пристрій...")); ++i) {
            QVERIFY2(texts[i].startsWith(QStringLiteral("/dev/")), qPrintable(texts[i]));
        }
    }

    void another_device_is_opened_by_the_button_and_remembered() {
        // Lives to the end of the function, so the path stays valid for all the runs below.
        const test::PseudoTerminal pty;  // stands for a plugged-in device
        const QString slave = QString::fromStdString(pty.Slave());
        QVERIFY(!slave.isEmpty());
        // Filled inside the run and checked after it, when the window can no longer be asked.
        QString tip;
        bool checked = false;
        bool portShown = false;
        QVERIFY(test::RunWithWindow({}, [&](TMainForm& main) {
            QMenu* menu = OpenMenu(main, "com1", QContextMenuEvent::Mouse);
            QVERIFY(menu != nullptr);
            // Set up before the action is triggered, because the dialog is modal and holds up
            // trigger() until it is accepted.
            test::WhenModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<OtherDeviceDialog*>(modal);
                QVERIFY(dialog != nullptr);
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("DeviceEdit"));
                QCOMPARE(edit->text(), QStringLiteral("/dev/ttyS0"));  // what it opens now
                edit->setText(slave);
                dialog->accept();
            });
            menu->findChild<QAction*>(QStringLiteral("OtherDeviceAction"))->trigger();
            menu->close();
            tip = Button(main, "com1")->toolTip();
            checked = Button(main, "com1")->isChecked();
            portShown = main.findChild<QAction*>(QStringLiteral("N1"))->isVisible();
        }));
        QCOMPARE(tip, slave);
        QVERIFY(checked);
        QVERIFY2(portShown, "the button's click opened the port");
        // A pseudo-terminal has no serial number to be known by, so it is remembered by its path,
        // behind the prefix "path:".
        QCOMPARE(Settings().value("ports/com1/adapter").toString(), "path:" + slave);

        // The next start opens it without --com1; --com1 wins for its run.
        QVERIFY(test::RunWithWindow(
            {}, [&](TMainForm& main) { tip = Button(main, "com1")->toolTip(); }));
        QCOMPARE(tip, slave);
        StartOptions options;
        // The device need not exist: the button is not clicked in this run, only its tooltip is
        // read. The stored adapter must come out unchanged, as the option counts for one run.
        options.com1Device = QStringLiteral("/dev/ttyUSB3");
        QVERIFY(test::RunWithWindow(
            options, [&](TMainForm& main) { tip = Button(main, "com1")->toolTip(); }));
        QCOMPARE(tip, QStringLiteral("/dev/ttyUSB3"));
        QCOMPARE(Settings().value("ports/com1/adapter").toString(), "path:" + slave);
    }

    void remembered_adapter_is_found_by_what_identifies_it_data() {
        QTest::addColumn<QString>("adapter");
        QTest::addColumn<QString>("device");  // "" when it is not plugged in
        QTest::newRow("serial number, in another USB socket") << "serial:A10K3XYZ"
                                                              << "/dev/ttyUSB1";
        QTest::newRow("serial number not plugged in") << "serial:B20"
                                                      << "";
        QTest::newRow("by-id link") << "by-id:/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0"
                                    << "/dev/ttyUSB0";
        // This path is not in the list of present ports, so it is found because the path itself
        // exists; the next row shows one that does not.
        QTest::newRow("built-in port by path") << "path:/dev/null"
                                               << "/dev/null";
        QTest::newRow("path that is gone") << "path:/dev/ttyS-gone"
                                           << "";
    }
    void remembered_adapter_is_found_by_what_identifies_it() {
        QFETCH(QString, adapter);
        QFETCH(QString, device);
        // The serial number belongs to ttyUSB1, so the first row has to find the adapter by its
        // number, whatever ttyUSB name it now has.
        const QList<PresentPort> present = {
            {"/dev/ttyUSB0", "", "by-id:/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0", false},
            {"/dev/ttyUSB1", "", "serial:A10K3XYZ", false},
        };
        const std::optional<QString> found = DeviceOfAdapter(adapter, present);
        // An empty optional means that the adapter is not plugged in, which the table writes as
        // "".
        QCOMPARE(found.value_or(QString()), device);
        // The way back is checked for serial numbers: the device found must yield the same stored
        // text, or the adapter would not be recognised at the next start.
        if (!device.isEmpty() && adapter.startsWith("serial:")) {
            QCOMPARE(AdapterOf(device, present), adapter);
        }
    }

    void remembered_adapter_not_plugged_in_is_said_in_the_tooltip() {
        {
            // The inner block destroys the object before the window starts, which writes the
            // values out for the program to read.
            QSettings settings = Settings();
            settings.setValue("ports/com2/adapter", "serial:NOT-HERE-42");
            settings.setValue("ports/com2/device", "/dev/ttyUSB9");
        }
        QString tip;
        QVERIFY(test::RunWithWindow(
            {}, [&](TMainForm& main) { tip = Button(main, "com2")->toolTip(); }));
        // The button falls back to its usual device, on the first line. The remembered path serves
        // only to tell the user which adapter is missing.
        QCOMPARE(tip,
                 QStringLiteral("/dev/ttyS1\nЗапам'ятований адаптер /dev/ttyUSB9 не під'єднано"));
    }
};

}  // namespace de4

// Used in place of QTEST_MAIN, with the result of the run as the exit code.
int main(int argc, char* argv[]) {
    return de4::test::RunWindowTests<de4::PortMenuTest>(argc, argv);
}

#include "port_menu_test.moc"

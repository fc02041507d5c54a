// The window's read-out and programming against the virtual station over a real pty, in
// each of the station's deliveries, with block A after the station's pause or glued to its
// echo, and the same through the program's own start-up with --com1 pointing at the station.
#include <QtTest>

#include "E2eSupport.h"
#include "support/WindowStartup.h"

using namespace de4;
using namespace de4::e2e;

class ExchangesTest : public QObject {
    Q_OBJECT

  private slots:
    void read_out_then_programming_data() {
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QString>("pauseA");  // the station's ms from 0x60 to block A
        QTest::newRow("burst") << "burst"
                               << "60";
        QTest::newRow("bytes") << "bytes"
                               << "60";
        QTest::newRow("usb") << "usb"
                             << "60";
        // Block A glued to its echo, as a station without the pause sends it.
        QTest::newRow("burst-glued") << "burst"
                                     << "0";
        QTest::newRow("bytes-glued") << "bytes"
                                     << "0";
        QTest::newRow("usb-glued") << "usb"
                                   << "0";
    }

    void read_out_then_programming() {
        QFETCH(QString, delivery);
        QFETCH(QString, pauseA);
        LinkedStation station;
        QString error;
        QVERIFY2(station.Start(21, {"--delivery", delivery, "--pause-a", pauseA}, error),
                 qPrintable(error));

        WindowRig rig(station.link);
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, 5);
        QTest::mouseClick(rig.window.findChild<QRadioButton*>("RadioButton2"), Qt::LeftButton);
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());

        // Read-out: the sheet changes only once "РПЗУ зчитано" has been answered, and
        // then shows the station's memory; the band stays as it was.
        const QStringList before = test::SheetTexts(rig.sheet);
        QStringList atBox;
        rig.onBox = [&](const MessageBoxShown&) { atBox = test::SheetTexts(rig.sheet); };
        const Outcome read = rig.Run("N2");
        QCOMPARE(read.boxes, QStringList{"РПЗУ зчитано"});
        QCOMPARE(atBox, before);
        QCOMPARE(test::SheetTexts(rig.sheet), FilledTexts(21, Band::HF));
        rig.onBox = nullptr;

        // Programming: the station's memory becomes the sheet's image.
        test::FillSheet(rig.sheet, 9);
        const Outcome programmed = rig.Run("N1");
        QCOMPARE(programmed.boxes, QStringList{"Програмування завершено"});
        QTRY_COMPARE_WITH_TIMEOUT(MemoryImage(station.memory), Bytes(SheetImage(9)), 5000);
        QCOMPARE(test::SheetTexts(rig.sheet), FilledTexts(9, Band::HF));

        // The window takes menu and port input again.
        QVERIFY(rig.window.menuBar()->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        qInfo("%s delivery: read-out %lld ms, programming %lld ms", qPrintable(delivery), read.ms,
              programmed.ms);
    }

    // A read-out asks about the unsaved sheet first, names the station in the title, and
    // is undone as a whole; programming leaves the sheet unchanged as far as the title goes.
    void read_out_is_one_step_and_named_in_the_title() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString memory = dir.filePath("memory.dat");
        QVERIFY(WriteMemory(memory, SheetImage(21)));
        const QString link = StationLink(dir);
        Station station;
        QString error;
        QVERIFY2(station.Start(link, {"--memory", memory}, error), qPrintable(error));
        const QString title = QStringLiteral("ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)");

        WindowRig rig(link);
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, 5);
        const QStringList typed = test::SheetTexts(rig.sheet);
        QCOMPARE(rig.window.windowTitle(), title + "*");
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());
        QCOMPARE(rig.Run("N2").boxes, QStringList{"РПЗУ зчитано"});
        QCOMPARE(rig.choices, QStringList{"Аркуш змінено і не записано. Записати його перед "
                                          "зчитуванням РПЗУ?"});
        QCOMPARE(test::SheetTexts(rig.sheet), FilledTexts(21, Band::VHF));
        QCOMPARE(rig.window.windowTitle(), "РПЗУ з com1 — " + title);

        QTest::keyClick(&rig.window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(test::SheetTexts(rig.sheet), typed);
        QCOMPARE(rig.window.windowTitle(), title + "*");
        QTest::keyClick(&rig.window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(test::SheetTexts(rig.sheet), FilledTexts(21, Band::VHF));
        QCOMPARE(rig.window.windowTitle(), "РПЗУ з com1 — " + title);

        test::FillSheet(rig.sheet, 9);
        QCOMPARE(rig.window.windowTitle(), "РПЗУ з com1* — " + title);
        QCOMPARE(rig.Run("N1").boxes, QStringList{"Програмування завершено"});
        QCOMPARE(rig.window.windowTitle(), "РПЗУ з com1 — " + title);
        QCOMPARE(MemoryImage(memory), Bytes(SheetImage(9)));
    }

    // de4prog's own start-up: --com1 names the station's link, the user picks com1,
    // programs the sheet and reads it back, and leaves with "ВИХІД".
    void start_up_with_com1_on_the_station() {
        LinkedStation station;
        QString error;
        QVERIFY2(station.Start(2, {}, error), qPrintable(error));
        const QString& link = station.link;

        QStringList boxes;
        QString com1Tip;
        QStringList readBack;
        QVERIFY(test::RunWithWindow({link, ""}, [&](TMainForm& main) {
            main.onMessageBox = [&boxes](const MessageBoxShown& box) { boxes << box.text; };
            com1Tip = main.findChild<QRadioButton*>("com1")->toolTip();
            QTest::mouseClick(main.findChild<QRadioButton*>("com1"), Qt::LeftButton);
            test::FillSheet(main.Sheet(), 14);
            main.findChild<QAction*>("N1")->trigger();
            test::FillSheet(main.Sheet(), 15);
            main.findChild<QAction*>("N2")->trigger();
            readBack = test::SheetTexts(main.Sheet());
            main.onMessageBox = nullptr;
        }));
        QCOMPARE(com1Tip, link);
        QCOMPARE(boxes, QStringList({"Програмування завершено", "РПЗУ зчитано"}));
        QCOMPARE(MemoryImage(station.memory), Bytes(SheetImage(14)));
        QCOMPARE(readBack, FilledTexts(14, Band::VHF));
    }
};

int main(int argc, char* argv[]) {
    return test::RunWindowTests<ExchangesTest>(argc, argv);
}
#include "exchanges_test.moc"

// The window against a misbehaving virtual station over a real pty: the user is told what
// went wrong, the sheet and the station's memory stay as they were, and a station that
// does not answer is given up after the wait's 3 s, the window repainting and its menu
// locked all the while.
#include <QtTest>

#include "E2eSupport.h"
#include "support/StationKiller.h"

using namespace de4;
using namespace de4::e2e;

namespace {

// A wait gives up 3 s after it began. No exchange waits more than once on a station that
// does not answer.
constexpr qint64 kGiveUpBoundMs = 4500;

}  // namespace

class FaultsTest : public QObject {
    Q_OBJECT

  private slots:
    void station_fault_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("item");  // N1 programs, N2 reads
        QTest::addColumn<QString>("message");

        QTest::newRow("silent, programming") << "silent"
                                             << "N1"
                                             << "Радіостанція недоступна!";
        QTest::newRow("silent, read-out") << "silent"
                                          << "N2"
                                          << "Радіостанція недоступна!";
        QTest::newRow("wrong echo, programming") << "wrong-echo"
                                                 << "N1"
                                                 << "Невірна квитанція!";
        QTest::newRow("wrong echo, read-out") << "wrong-echo"
                                              << "N2"
                                              << "Невірна квитанція!";
        QTest::newRow("no block A") << "no-block-a"
                                    << "N2"
                                    << "Зчитування РПЗУ області пульта не відбулося";
        QTest::newRow("bad checksum") << "bad-checksum"
                                      << "N2"
                                      << "Невірна контрольна сума РПЗУ";
    }

    void station_fault() {
        QFETCH(QString, fault);
        QFETCH(QString, item);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString memory = dir.filePath("memory.dat");
        QVERIFY(WriteMemory(memory, SheetImage(30)));
        const QString link = StationLink(dir);
        Station station;
        QString error;
        QVERIFY2(station.Start(link, {"--fault", fault, "--memory", memory}, error),
                 qPrintable(error));

        WindowRig rig(link);
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, 31);
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());
        const QStringList before = test::SheetTexts(rig.sheet);

        // A timer of the window's own: it fires only while the window processes its
        // messages, which it must do during every wait; the menu stays locked meanwhile.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        bool menuEverOpen = false;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, sinceTick.restart());
            menuEverOpen |= rig.window.menuBar()->isEnabled();
        });
        ticker.start(10);
        sinceTick.start();
        const Outcome outcome = rig.Run(qPrintable(item));
        ticker.stop();
        QCOMPARE(outcome.boxes, QStringList{message});
        QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap) + " ms without "
                                                                            "processing messages"));
        QVERIFY(!menuEverOpen);
        QVERIFY2(outcome.ms < kGiveUpBoundMs, qPrintable(QString::number(outcome.ms) + " ms"));
        QCOMPARE(test::SheetTexts(rig.sheet), before);
        QCOMPARE(MemoryImage(memory), Bytes(SheetImage(30)));
        QVERIFY(rig.window.menuBar()->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        qInfo("%s, %s: \"%s\" after %lld ms", qPrintable(fault), qPrintable(item),
              qPrintable(message), outcome.ms);
    }

    // A station that dies after its echo of 0xE8 is never reported as programmed.
    void station_killed_while_programming_data() {
        QTest::addColumn<int>("point");  // into test::kKillPoints
        QTest::addColumn<QString>("delivery");
        for (int point = 0; point < int(std::size(test::kKillPoints)); ++point) {
            for (const char* delivery : {"burst", "bytes", "usb"}) {
                QTest::addRow("%s, %s", test::kKillPoints[point].name, delivery)
                    << point << QString(delivery);
            }
        }
    }

    void station_killed_while_programming() {
        QFETCH(int, point);
        QFETCH(QString, delivery);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString memory = dir.filePath("memory.dat");
        QVERIFY(WriteMemory(memory, SheetImage(30)));
        const QString link = StationLink(dir);
        const QString log = dir.filePath("station.log");
        Station station;
        station.LogTo(log);
        QString error;
        QVERIFY2(
            station.Start(link, {"--memory", memory, "--delivery", delivery, "--trace"}, error),
            qPrintable(error));

        WindowRig rig(link);
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, 31);
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());

        const test::KillPoint at = test::kKillPoints[point];
        test::StationKiller killer(static_cast<pid_t>(station.Pid()), log.toStdString(), at,
                                   link.toStdString());
        const Outcome outcome = rig.Run("N1");
        QVERIFY2(killer.Killed(), "the station was not killed: the run ended first");
        QCOMPARE(outcome.boxes, QStringList{"Радіостанція недоступна!"});
        if (at.imageBytesHeard < 25) {
            QCOMPARE(MemoryImage(memory), Bytes(SheetImage(30)));  // block B never came
        }
        QVERIFY(rig.window.menuBar()->isEnabled());
    }
};

QTEST_MAIN(FaultsTest)
#include "faults_test.moc"

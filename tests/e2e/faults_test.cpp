// The window against a misbehaving virtual station over a real pty: the user is told what
// went wrong, the sheet and the station's memory stay as they were, and a station that
// does not answer is given up after the wait's 3 s, the window repainting and its menu
// locked all the while. A station that goes while the window is idle is let go
// of, and found again by the next exchange once it is back.
#include <sys/stat.h>

#include <QLabel>
#include <QtTest>
#include <filesystem>

#include "E2eSupport.h"
#include "platform/SerialDevices.h"
#include "support/StationKiller.h"
#include "support/UserWords.h"
#include "support/WindowStartup.h"

using namespace de4;
using namespace de4::e2e;

namespace {

// A wait gives up 3 s after it began. No exchange waits more than once on a station that
// does not answer.
constexpr qint64 kGiveUpBoundMs = 4500;

// Whether this process has a descriptor open on the device `rdev`.
bool HoldsDevice(dev_t rdev) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == rdev) {
            return true;
        }
    }
    return false;
}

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
        LinkedStation station;
        QString error;
        QVERIFY2(station.Start(30, {"--fault", fault}, error), qPrintable(error));

        WindowRig rig(station.link);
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
        QCOMPARE(MemoryImage(station.memory), Bytes(SheetImage(30)));
        QVERIFY(rig.window.menuBar()->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        qInfo("%s, %s: \"%s\" after %lld ms", qPrintable(fault), qPrintable(item),
              qPrintable(message), outcome.ms);
    }

    // Escape while the window waits for a station that does not answer: the link stops at
    // once and says so, long before the give-up; nothing counts as done (the sheet, the
    // station's memory and the title stay, the journal says "cancelled"), and the window
    // takes input again.
    void escape_cancels_a_wait_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("programming") << "N1";
        QTest::newRow("read-out") << "N2";
    }

    void escape_cancels_a_wait() {
        QFETCH(QString, item);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString journal = dir.filePath("journal.jsonl");
        JournalAt at(journal);
        const QString memory = dir.filePath("memory.dat");
        QVERIFY(WriteMemory(memory, SheetImage(30)));
        const QString link = StationLink(dir);
        Station station;
        QString error;
        QVERIFY2(station.Start(link, {"--fault", "silent", "--memory", memory}, error),
                 qPrintable(error));

        WindowRig rig(link);
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, 31);
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());
        const QStringList before = test::SheetTexts(rig.sheet);
        const QString title = rig.window.windowTitle();

        // What the window shows half a second into the wait, and then Escape.
        QStringList panel;
        bool sheetLocked = false;
        QTimer::singleShot(500, &rig.window, [&] {
            for (const QLabel* label :
                 rig.window.findChild<QWidget*>("ExchangePanel")->findChildren<QLabel*>()) {
                panel << label->text();
            }
            sheetLocked = !rig.window.StringGrid2()->isEnabled() &&
                          !rig.window.findChild<QRadioButton*>("RadioButton2")->isEnabled();
            QTest::keyClick(&rig.window, Qt::Key_Escape);
        });
        const Outcome outcome = rig.Run(qPrintable(item));
        QCOMPARE(outcome.boxes, QStringList{"Обмін зі станцією скасовано"});
        QVERIFY2(outcome.ms < 1500, qPrintable(QString::number(outcome.ms) + " ms"));
        QCOMPARE(
            panel,
            QStringList({item == "N1" ? "Програмування: читання перед записом" : "Зчитування РПЗУ",
                         "чекаю відповіді на команду 0x2A", "ще до 3 с · Esc - скасувати"}));
        QVERIFY(sheetLocked);
        QCOMPARE(test::SheetTexts(rig.sheet), before);
        QCOMPARE(rig.window.windowTitle(), title);
        QCOMPARE(MemoryImage(memory), Bytes(SheetImage(30)));
        const std::vector<QJsonObject> lines = JournalLines(journal);
        QCOMPARE(lines.size(), std::size_t{1});
        QCOMPARE(lines[0].value("outcome").toString(), "cancelled");
        QVERIFY(rig.window.menuBar()->isEnabled());
        QVERIFY(rig.window.StringGrid2()->isEnabled());
        QVERIFY(!rig.window.findChild<QWidget*>("ExchangePanel")->isVisible());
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
        LinkedStation station;
        const QString log = station.dir.filePath("station.log");
        station.station.LogTo(log);
        QString error;
        QVERIFY2(station.Start(30, {"--delivery", delivery, "--trace", "--trace-secrets"}, error),
                 qPrintable(error));

        WindowRig rig(station.link);
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, 31);
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());

        const test::KillPoint at = test::kKillPoints[point];
        test::StationKiller killer(static_cast<pid_t>(station.station.Pid()), log.toStdString(), at,
                                   station.link.toStdString());
        const Outcome outcome = rig.Run("N1");
        QVERIFY2(killer.Killed(), "the station was not killed: the run ended first");
        QCOMPARE(outcome.boxes, QStringList{"Радіостанція недоступна!"});
        if (at.imageBytesHeard < 25) {
            QCOMPARE(MemoryImage(station.memory), Bytes(SheetImage(30)));  // block B never came
        }
        QVERIFY(rig.window.menuBar()->isEnabled());
    }

    // The port stays open between exchanges, so that another program cannot take it; but
    // once its device has gone (here the station's pty, as an adapter pulled out) the
    // window lets go of it without a word, and the system may give the name to the next
    // device. The next exchange opens afresh: the usual message with nothing there, and a
    // read-out once a station is back on the link.
    void station_gone_while_idle() {
        LinkedStation station;
        QString error;
        QVERIFY2(station.Start(30, {}, error), qPrintable(error));
        const QString& link = station.link;
        struct stat pty {};
        QCOMPARE(::stat(qPrintable(station.station.Device()), &pty), 0);

        WindowRig rig(link);
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, 31);
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());
        const QString readDone = QString::fromUtf8(test::kReadDone.data(), test::kReadDone.size());
        QCOMPARE(rig.Run("N2").boxes, QStringList{readDone});
        QStringList idleBoxes;
        rig.onBox = [&](const MessageBoxShown& box) { idleBoxes << box.text; };

        // A healthy port is kept, and a second opener is refused.
        QTest::qWait(4 * WindowCommands::kPortWatchMs);
        QVERIFY(HoldsDevice(pty.st_rdev));
        const std::unique_ptr<SerialDevice> second = MakeSerialDevice();
        QVERIFY(!second->Open(link.toStdString()));
        QVERIFY2(second->OpenError().rfind(test::kPortBusy, 0) == 0, second->OpenError().c_str());

        station.station.Stop();  // the pty's far end closes, the link goes
        QVERIFY2(QTest::qWaitFor([&] { return !HoldsDevice(pty.st_rdev); },
                                 8 * WindowCommands::kPortWatchMs),
                 "the window still holds the pty whose far end has closed");
        QVERIFY(idleBoxes.isEmpty());
        rig.onBox = nullptr;

        const Outcome none = rig.Run("N2");
        QCOMPARE(none.boxes.size(), 1);
        const QString failed =
            QString::fromUtf8(test::kOpenFailed.data(), test::kOpenFailed.size()) + "com1 (" +
            link + "): ";
        QVERIFY2(test::ShownText(none.boxes[0]).startsWith(failed), qPrintable(none.boxes[0]));

        QVERIFY(WriteMemory(station.memory, SheetImage(32)));
        Station back;
        QVERIFY2(back.Start(link, {"--memory", station.memory}, error), qPrintable(error));
        QCOMPARE(rig.Run("N2").boxes, QStringList{readDone});
        QCOMPARE(test::SheetTexts(rig.sheet), FilledTexts(32, Band::VHF));
    }
};

int main(int argc, char* argv[]) {
    return test::RunWindowTests<FaultsTest>(argc, argv);
}

#include "faults_test.moc"

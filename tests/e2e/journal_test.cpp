// The window's exchanges in the journal: a line for each read-out and programming against
// the virtual station over a real pty, with the port button, the device, the image and
// the outcome (a port that is gone among them); and a journal that cannot be written said once, the
// exchanges going on.
#include <QtTest>

#include "E2eSupport.h"
#include "journal/Journal.h"
#include "support/WindowStartup.h"
#include "ui/UserSettings.h"

using namespace de4;
using namespace de4::e2e;

namespace {

// Two upper-case digits a byte with no separators, so the 30-byte image gives 60 characters, the
// form the journal's "image" field is compared in.
QString Hex(const TParamImage& image) {
    return QString::fromLatin1(Bytes(image).toHex().toUpper());
}

}  // namespace

class JournalTest : public QObject {
    Q_OBJECT

  private slots:
    void every_exchange_is_a_line() {
        LinkedStation station;
        const QString journal = station.dir.filePath("journal.jsonl");
        JournalAt at(journal);
        QString error;
        QVERIFY2(station.Start(21, {"--delivery", "usb"}, error), qPrintable(error));
        const QString& link = station.link;

        WindowRig rig(link);
        QVERIFY(test::ShowActive(rig.window));
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());
        QCOMPARE(rig.Run("N2").boxes, QStringList{"РПЗУ зчитано"});
        test::FillSheet(rig.sheet, 9);
        QCOMPARE(rig.Run("N1").boxes, QStringList{"Програмування завершено"});
        QTRY_COMPARE_WITH_TIMEOUT(MemoryImage(station.memory), Bytes(SheetImage(9)), 5000);
        station.station.Stop();  // and its link goes with it
        const QStringList failed = rig.Run("N2").boxes;
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed[0].startsWith("Не вдалося відкрити порт com1"), qPrintable(failed[0]));

        // The read-out; the programming's read first (naming the backup), its write and its
        // read-back; the read-out that found no port.
        const std::vector<QJsonObject> lines = JournalLines(journal);
        QCOMPARE(lines.size(), std::size_t{5});
        QStringList exchanges;
        for (const QJsonObject& line : lines) {
            exchanges << line.value("exchange").toString();
        }
        QCOMPARE(exchanges, QStringList({"read", "read", "program", "verify", "read"}));
        QCOMPARE(lines[0].value("image").toString(), Hex(SheetImage(21)));
        QVERIFY(!lines[0].contains("backup"));
        QCOMPARE(lines[1].value("image").toString(), Hex(SheetImage(21)));
        const QString backup = lines[1].value("backup").toString();
        QCOMPARE(QFileInfo(backup).absolutePath(), station.dir.filePath("backups"));
        QCOMPARE(MemoryImage(backup), Bytes(SheetImage(21)));
        QCOMPARE(lines[2].value("image").toString(), Hex(SheetImage(9)));
        QCOMPARE(lines[2].value("sha256").toString(), journal::ImageSha256(SheetImage(9)));
        QCOMPARE(lines[3].value("image").toString(), Hex(SheetImage(9)));
        QCOMPARE(lines[3].value("matches").toBool(), true);
        QCOMPARE(lines[4].value("outcome").toString(), QString("port-not-opened"));
        // The journal keeps the reason and what the checks found; the box adds the
        // window's advice.
        const QString kept = lines[4].value("message").toString();
        const QString said = test::ShownText(failed[0]);
        QCOMPARE(kept.section('\n', 0, 0), said.section('\n', 0, 0));
        QVERIFY2(!kept.section('\n', 2, 2).isEmpty(), qPrintable(kept));  // the device's
        QVERIFY2(said.contains(kept.section('\n', 2, 2)), qPrintable(said));
        QVERIFY(!lines[4].contains("image"));
        for (const QJsonObject& line : lines) {
            QCOMPARE(line.value("port").toString(), QString("com1"));
            QCOMPARE(line.value("device").toString(), link);
            QCOMPARE(line.value("program").toString(), QCoreApplication::applicationName());
            QVERIFY(!line.value("user").toString().isEmpty());
            QVERIFY(
                QDateTime::fromString(line.value("time").toString(), Qt::ISODateWithMs).isValid());
        }
        for (std::size_t i = 0; i < 4; ++i) {
            QCOMPARE(lines[i].value("outcome").toString(), QString("ok"));
        }
    }

    void a_journal_that_cannot_be_written_is_said_once() {
        LinkedStation station;
        QFile blocker(station.dir.filePath("a-file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        JournalAt at(station.dir.filePath("a-file/journal.jsonl"));
        QString error;
        QVERIFY2(station.Start(3, {}, error), qPrintable(error));
        const QString& link = station.link;

        WindowRig rig(link);
        QVERIFY(test::ShowActive(rig.window));
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());
        const QStringList first = rig.Run("N2").boxes;
        QCOMPARE(first.size(), 2);
        QCOMPARE(first[0], QString("РПЗУ зчитано"));
        QVERIFY2(first[1].contains("cannot be written"), qPrintable(first[1]));
        QCOMPARE(test::SheetTexts(rig.sheet), FilledTexts(3, Band::VHF));
        // What the station holds cannot be kept beside such a journal: nothing is written
        // over it, until the backup is turned off.
        test::FillSheet(rig.sheet, 4);
        const QStringList refused = rig.Run("N1").boxes;
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused[0].startsWith("Не вдалося зберегти те, що було в станції: ") &&
                     refused[0].endsWith(". Станцію не запрограмовано."),
                 qPrintable(refused[0]));
        QCOMPARE(MemoryImage(station.memory), Bytes(SheetImage(3)));
        WriteProgrammingSettings({false, true, {}, {}});
        QCOMPARE(rig.Run("N1").boxes, QStringList{"Програмування завершено"});
        WriteProgrammingSettings({});
        QTRY_COMPARE_WITH_TIMEOUT(MemoryImage(station.memory), Bytes(SheetImage(4)), 5000);
    }
};

int main(int argc, char* argv[]) {
    return test::RunWindowTests<JournalTest>(argc, argv);
}

#include "journal_test.moc"

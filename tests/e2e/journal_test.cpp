// The window's exchanges in the journal: a line for each read-out and programming against
// the virtual station over a real pty, with the port button, the device, the image and
// the outcome (a port that is gone among them); and a journal that cannot be written said once, the
// exchanges going on.
#include <QtTest>

#include "E2eSupport.h"
#include "journal/Journal.h"

using namespace de4;
using namespace de4::e2e;

namespace {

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

        const std::vector<QJsonObject> lines = JournalLines(journal);
        QCOMPARE(lines.size(), std::size_t{3});
        QCOMPARE(lines[0].value("exchange").toString(), QString("read"));
        QCOMPARE(lines[0].value("image").toString(), Hex(SheetImage(21)));
        QCOMPARE(lines[1].value("exchange").toString(), QString("program"));
        QCOMPARE(lines[1].value("image").toString(), Hex(SheetImage(9)));
        QCOMPARE(lines[1].value("sha256").toString(), journal::ImageSha256(SheetImage(9)));
        QCOMPARE(lines[2].value("outcome").toString(), QString("port-not-opened"));
        QCOMPARE(lines[2].value("message").toString(), failed[0]);
        QVERIFY(!lines[2].contains("image"));
        for (const QJsonObject& line : lines) {
            QCOMPARE(line.value("port").toString(), QString("com1"));
            QCOMPARE(line.value("device").toString(), link);
            QCOMPARE(line.value("program").toString(), QCoreApplication::applicationName());
            QVERIFY(!line.value("user").toString().isEmpty());
            QVERIFY(
                QDateTime::fromString(line.value("time").toString(), Qt::ISODateWithMs).isValid());
        }
        QCOMPARE(lines[0].value("outcome").toString(), QString("ok"));
        QCOMPARE(lines[1].value("outcome").toString(), QString("ok"));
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
        test::FillSheet(rig.sheet, 4);
        QCOMPARE(rig.Run("N1").boxes, QStringList{"Програмування завершено"});
        QTRY_COMPARE_WITH_TIMEOUT(MemoryImage(station.memory), Bytes(SheetImage(4)), 5000);
    }
};

QTEST_MAIN(JournalTest)
#include "journal_test.moc"

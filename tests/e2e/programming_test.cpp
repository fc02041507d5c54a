// "ПРОГРАМУВАННЯ" as the window does it by default, against virtual stations that do not
// simply take what they are sent: one that keeps its memory, one whose memory was never
// written (its checksums wrong), one that goes in the middle of the write, and Escape
// while the station is read first. Each time: the boxes and the question, the backup of
// what the station held, the journal's lines, the station's memory, and whether the title
// still says the sheet is not in the station.
#include <QDir>
#include <QLabel>
#include <QtTest>

#include "E2eSupport.h"
#include "support/StationKiller.h"
#include "support/WindowStartup.h"
#include "ui/UserSettings.h"

using namespace de4;
using namespace de4::e2e;

namespace {

constexpr int kMemorySeed = 30;  // what the station holds at first
constexpr int kSheetSeed = 31;   // what the window programs

const QString kTitle = QStringLiteral("ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)");

// The memory of a station never written: every byte 0xFF, so that neither checksum
// matches its block.
TParamImage Erased() {
    TParamImage image;
    image.bytes.fill(0xFF);
    return image;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A backup as the window keeps it: the image and the band byte of the sheet (VHF).
QByteArray BackupOf(const TParamImage& image) {
    return Bytes(image) + QByteArray(1, char(kBandByteVHF));
}

QStringList Values(const std::vector<QJsonObject>& lines, const char* key) {
    QStringList values;
    for (const QJsonObject& line : lines) {
        values << line.value(QLatin1String(key)).toVariant().toString();
    }
    return values;
}

// A station on a link of its own, starting from `memory`, its trace in the folder's
// station.log; and the journal in the same folder while this lives.
struct Bench {
    QTemporaryDir dir;
    QString memory = dir.filePath("memory.dat");
    QString link = StationLink(dir);
    QString trace = dir.filePath("station.log");
    QString journal = dir.filePath("journal.jsonl");
    JournalAt at{journal};
    Station station;

    bool Start(const TParamImage& held, const QStringList& options, QString& error) {
        if (!dir.isValid() || !WriteMemory(memory, held)) {
            error = "cannot write " + memory;
            return false;
        }
        station.LogTo(trace);
        return station.Start(link, options + QStringList{"--memory", memory, "--trace"}, error);
    }
    std::vector<QJsonObject> Lines() const { return JournalLines(journal); }
};

}  // namespace

class ProgrammingTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { WriteProgrammingSettings({}); }

    // The station takes the image but keeps what it held: no "Програмування завершено",
    // the box names the field that differs by the sheet's title, and the journal's
    // read-back says which.
    void a_station_that_keeps_its_memory_is_named_by_the_fields_that_differ() {
        Bench bench;
        QString error;
        QVERIFY2(bench.Start(SheetImage(kMemorySeed), {"--fault", "no-store"}, error),
                 qPrintable(error));
        WindowRig rig(bench.link);
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, kMemorySeed);
        const QString held = test::Text(rig.sheet.StringGrid2, 1, kRowSquelch);
        const QString typed = held == "6" ? "5" : "6";
        rig.sheet.StringGrid2.SetCells(1, kRowSquelch, typed.toStdString());
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());

        const Outcome outcome = rig.Run("N1");
        QCOMPARE(outcome.boxes,
                 QStringList{"Станція зберігає не те, що в неї записано:\n\nРІВЕНЬ ПШ ,0..7: "
                             "записано " +
                             typed + ", прочитано " + held});
        QCOMPARE(MemoryImage(bench.memory), Bytes(SheetImage(kMemorySeed)));
        QCOMPARE(rig.window.windowTitle(), kTitle + "*");

        const std::vector<QJsonObject> lines = bench.Lines();
        QCOMPARE(Values(lines, "exchange"), QStringList({"read", "program", "verify"}));
        QCOMPARE(Values(lines, "outcome"), QStringList({"ok", "ok", "ok"}));
        QCOMPARE(FileBytes(lines[0].value("backup").toString()), BackupOf(SheetImage(kMemorySeed)));
        QCOMPARE(lines[2].value("matches").toBool(true), false);
        QCOMPARE(lines[2].value("differs").toVariant().toStringList(), QStringList{"squelch"});
    }

    // A station whose memory was never written answers with wrong checksums: what came is
    // kept, and the question names where; Yes writes and verifies, No writes nothing. A
    // station that then keeps nothing reads back wrong again: the image went out, but it
    // is not verified.
    void a_memory_never_written_is_kept_and_asked_about_data() {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("station");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes") << true << QStringList{} << QStringList{"Програмування завершено"}
                             << QStringList({"bad-checksum", "ok", "ok"}) << true;
        QTest::newRow("no") << false << QStringList{} << QStringList{}
                            << QStringList{"bad-checksum"} << false;
        QTest::newRow("yes, and it keeps nothing")
            << true << QStringList{"--fault", "no-store"}
            << QStringList{"Образ передано в станцію, але прочитати її для перевірки не "
                           "вдалося: Невірна контрольна сума РПЗУ"}
            << QStringList({"bad-checksum", "ok", "bad-checksum"}) << false;
    }

    void a_memory_never_written_is_kept_and_asked_about() {
        QFETCH(bool, answer);
        QFETCH(QStringList, station);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, outcomes);
        QFETCH(bool, written);
        Bench bench;
        QString error;
        QVERIFY2(bench.Start(Erased(), station, error), qPrintable(error));
        WindowRig rig(bench.link);
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, kSheetSeed);
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());
        QStringList questions;
        rig.window.onQuestion = [&](const MessageBoxShown& box) {
            questions << box.text;
            return answer;
        };

        const Outcome outcome = rig.Run("N1");
        rig.window.onQuestion = nullptr;
        QCOMPARE(outcome.boxes, boxes);
        const std::vector<QJsonObject> lines = bench.Lines();
        QCOMPARE(Values(lines, "outcome"), outcomes);
        const QString backup = lines[0].value("backup").toString();
        QCOMPARE(FileBytes(backup), BackupOf(Erased()));
        QCOMPARE(questions,
                 QStringList{"Контрольна сума РПЗУ станції невірна: так відповідає станція, в "
                             "яку ще не записували. Прочитане збережено в " +
                             QDir::toNativeSeparators(backup) + ".\n\nЗапрограмувати станцію?"});
        const bool stored = answer && !station.contains("no-store");
        QCOMPARE(MemoryImage(bench.memory), Bytes(stored ? SheetImage(kSheetSeed) : Erased()));
        QCOMPARE(rig.window.windowTitle(), written ? kTitle : kTitle + "*");
    }

    // The station goes between block A and block B: the write's failure at its moment, no
    // read-back, the backup of what the station held kept, the sheet still not in it.
    void a_station_gone_in_the_write_is_not_programmed() {
        Bench bench;
        QString error;
        QVERIFY2(bench.Start(SheetImage(kMemorySeed), {}, error), qPrintable(error));
        WindowRig rig(bench.link);
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, kSheetSeed);
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());

        const test::StationKiller killer(static_cast<pid_t>(bench.station.Pid()),
                                         bench.trace.toStdString(), test::kKillPoints[2],
                                         bench.link.toStdString());
        const Outcome outcome = rig.Run("N1");
        QVERIFY2(killer.Killed(), "the station was not killed: the run ended first");
        QCOMPARE(outcome.boxes, QStringList{"Радіостанція недоступна!"});
        QCOMPARE(MemoryImage(bench.memory), Bytes(SheetImage(kMemorySeed)));
        QCOMPARE(rig.window.windowTitle(), kTitle + "*");
        const std::vector<QJsonObject> lines = bench.Lines();
        QCOMPARE(Values(lines, "exchange"), QStringList({"read", "program"}));
        QCOMPARE(Values(lines, "outcome"), QStringList({"ok", "station-unavailable"}));
        QCOMPARE(FileBytes(lines[0].value("backup").toString()), BackupOf(SheetImage(kMemorySeed)));
    }

    // Escape while the station is read first (block A is late): the read stops, and
    // nothing goes on to write - the station never hears 0xE8.
    void escape_in_the_read_first_writes_nothing() {
        Bench bench;
        QString error;
        QVERIFY2(bench.Start(SheetImage(kMemorySeed), {"--fault", "late-block-a"}, error),
                 qPrintable(error));
        WindowRig rig(bench.link);
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, kSheetSeed);
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());

        QStringList panel;
        QTimer::singleShot(800, &rig.window, [&] {
            for (const QLabel* label :
                 rig.window.findChild<QWidget*>("ExchangePanel")->findChildren<QLabel*>()) {
                panel << label->text();
            }
            QTest::keyClick(&rig.window, Qt::Key_Escape);
        });
        const Outcome outcome = rig.Run("N1");
        QCOMPARE(outcome.boxes, QStringList{"Обмін зі станцією скасовано"});
        QCOMPARE(panel.mid(0, 2),
                 QStringList({"Програмування: читання перед записом", "чекаю блок A пам'яті"}));
        QCOMPARE(WireOf(bench.trace).in.toHex(' '), QByteArray("2a 60"));
        QCOMPARE(MemoryImage(bench.memory), Bytes(SheetImage(kMemorySeed)));
        QCOMPARE(rig.window.windowTitle(), kTitle + "*");
        const std::vector<QJsonObject> lines = bench.Lines();
        QCOMPARE(Values(lines, "exchange"), QStringList{"read"});
        QCOMPARE(Values(lines, "outcome"), QStringList{"cancelled"});
    }

    // "Налаштування..." names the journal's folder: the lines and the backup go there.
    void the_journal_goes_to_the_folder_of_the_settings() {
        Bench bench;
        QString error;
        QVERIFY2(bench.Start(SheetImage(kMemorySeed), {}, error), qPrintable(error));
        const QString folder = bench.dir.filePath("bench-journal");
        WriteProgrammingSettings({true, true, folder, {}});
        const JournalAt none{QString()};  // no $DE4_JOURNAL, which would name another
        WindowRig rig(bench.link);
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, kSheetSeed);
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());

        QCOMPARE(rig.Run("N1").boxes, QStringList{"Програмування завершено"});
        const std::vector<QJsonObject> lines = JournalLines(folder + "/journal.jsonl");
        QCOMPARE(Values(lines, "exchange"), QStringList({"read", "program", "verify"}));
        const QString backup = lines[0].value("backup").toString();
        QCOMPARE(QFileInfo(backup).absolutePath(), folder + "/backups");
        QCOMPARE(FileBytes(backup), BackupOf(SheetImage(kMemorySeed)));
        QVERIFY(!QFile::exists(bench.journal));
    }
};

int main(int argc, char* argv[]) {
    return test::RunWindowTests<ProgrammingTest>(argc, argv);
}

#include "programming_test.moc"

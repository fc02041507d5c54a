// The window and de4tool do the same job alike: each reads (or programs) a virtual station
// on a real pty that starts from the same memory, in the same timing and delivery, and
// both must put the same bytes on the wire, tell the same messages, write the same journal
// line and leave the same result (the sheet and the file read, the station's memory).
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include "E2eSupport.h"
#include "commands/Commands.h"
#include "support/WindowStartup.h"
#include "ui/UserSettings.h"

using namespace de4;
using namespace de4::e2e;

namespace {

// The window's "ПРОГРАМУВАННЯ" with both reads turned off in "Налаштування..." is the bare
// write of its design; de4tool program does the same with the read before and after left
// out.
const QStringList kBareProgramming = {"--no-backup", "--no-verify"};

constexpr int kStationMemorySeed = 21;  // what the station holds at first
constexpr int kSheetSeed = 9;           // what is programmed

// The journal's lines, each without what tells one run from another (its id and time) and
// without the program that wrote it, its version and the port button: the window writes
// "com1", de4tool names the device alone.
std::vector<QJsonObject> JournalLines(const QString& path, QStringList& ports) {
    std::vector<QJsonObject> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return lines;
    }
    for (const QByteArray& text : file.readAll().split('\n')) {
        if (text.isEmpty()) {
            continue;
        }
        QJsonObject line = QJsonDocument::fromJson(text).object();
        ports << line.value("port").toString();
        // What differs between two runs of the same exchange: the line's own id and time,
        // the program, and the hash of the line before (which holds the earlier id and time).
        for (const char* key : {"id", "time", "program", "version", "port", "prev"}) {
            line.remove(QLatin1String(key));
        }
        lines.push_back(line);
    }
    return lines;
}

// "ЧИТАННЯ" answered with one file.
class OneFile final : public FileDialogs {
  public:
    explicit OneFile(QString name) : name_(std::move(name)) {}
    std::optional<QString> AskSaveName() override { return std::nullopt; }
    std::optional<QString> AskOpenName() override { return name_; }

  private:
    QString name_;
};

// What one front end did: the messages it showed or printed, what it left, the journal.
struct Run {
    QStringList messages;
    QStringList questions;  // the window's, answered Yes
    int exitStatus = -1;    // de4tool only
    QStringList sheet;      // the window's sheet, or the sheet of the file de4tool read into
    QByteArray memory;      // the station's memory afterwards
    Wire wire;
    std::vector<QJsonObject> lines;
    QStringList ports;
};

}  // namespace

class FrontEndsTest : public QObject {
    Q_OBJECT

  private slots:
    void same_station_same_wire_line_and_result_data() {
        QTest::addColumn<QString>("job");  // "read" or "program"
        QTest::addColumn<QStringList>("station");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("done");

        const QString readDone = "РПЗУ зчитано";
        const QString programDone = "Програмування завершено";
        const QString unavailable = "Радіостанція недоступна!";
        QTest::newRow("read-burst") << "read" << QStringList{} << readDone << 0 << "ok" << true;
        QTest::newRow("read-bytes")
            << "read" << QStringList{"--delivery", "bytes"} << readDone << 0 << "ok" << true;
        QTest::newRow("read-usb-block-a-glued")
            << "read" << QStringList{"--delivery", "usb", "--pause-a", "0"} << readDone << 0 << "ok"
            << true;
        QTest::newRow("read-block-b-late")
            << "read" << QStringList{"--gap-b", "150"} << readDone << 0 << "ok" << true;
        QTest::newRow("read-bad-checksum")
            << "read" << QStringList{"--fault", "bad-checksum"} << "Невірна контрольна сума РПЗУ"
            << 9 << "bad-checksum" << false;
        QTest::newRow("read-no-echo") << "read" << QStringList{"--fault", "silent"} << unavailable
                                      << 5 << "station-unavailable" << false;
        QTest::newRow("program-burst")
            << "program" << QStringList{} << programDone << 0 << "ok" << true;
        QTest::newRow("program-usb")
            << "program" << QStringList{"--delivery", "usb"} << programDone << 0 << "ok" << true;
        QTest::newRow("program-bytes")
            << "program" << QStringList{"--delivery", "bytes"} << programDone << 0 << "ok" << true;
        QTest::newRow("program-no-echo") << "program" << QStringList{"--fault", "silent"}
                                         << unavailable << 5 << "station-unavailable" << false;
        QTest::newRow("program-no-echo-to-e8")
            << "program" << QStringList{"--fault", "silent", "--fault-on", "E8"} << unavailable << 5
            << "station-unavailable" << false;
        QTest::newRow("program-wrong-echo")
            << "program" << QStringList{"--fault", "wrong-echo"} << "Невірна квитанція!" << 6
            << "wrong-acknowledge" << false;
    }

    void same_station_same_wire_line_and_result() {
        QFETCH(QString, job);
        QFETCH(QStringList, station);
        QFETCH(QString, message);
        QFETCH(int, exitStatus);
        QFETCH(QString, outcome);
        QFETCH(bool, done);
        QVERIFY(dir_.isValid());
        const bool program = job == "program";

        Run window;
        QVERIFY2(RunWindow(program, station, false, window), qPrintable(error_));
        Run tool;
        QVERIFY2(RunTool(program, station, kBareProgramming, tool), qPrintable(error_));

        // The messages, and the status that says the same.
        QCOMPARE(window.messages, QStringList{message});
        QCOMPARE(tool.messages, window.messages);
        QCOMPARE(tool.exitStatus, exitStatus);

        // The wire: what the station heard and what it answered.
        QCOMPARE(tool.wire.in.toHex(' '), window.wire.in.toHex(' '));
        QCOMPARE(tool.wire.out.toHex(' '), window.wire.out.toHex(' '));
        QVERIFY(window.wire.in.startsWith(char(0x2A)));
        if (done) {
            const QByteArray expected =
                program ? QByteArray("\x2A\xE8") + Bytes(Sheet()) : QByteArray("\x2A\x60\x61");
            QCOMPARE(window.wire.in.toHex(' '), expected.toHex(' '));
        }

        // The journal: one line each, the same but for the file a read-out went to.
        QCOMPARE(window.lines.size(), std::size_t{1});
        QCOMPARE(tool.lines.size(), std::size_t{1});
        QCOMPARE(window.ports, QStringList{"com1"});
        QCOMPARE(tool.ports, QStringList{""});
        QJsonObject toolLine = tool.lines[0];
        if (!program && done) {
            QCOMPARE(toolLine.value("file").toString(), QFileInfo(Out()).absoluteFilePath());
            QVERIFY(!window.lines[0].contains("file"));
            toolLine.remove("file");
        }
        QCOMPARE(QJsonDocument(toolLine).toJson(QJsonDocument::Compact),
                 QJsonDocument(window.lines[0]).toJson(QJsonDocument::Compact));
        QCOMPARE(window.lines[0].value("exchange").toString(), job);
        QCOMPARE(window.lines[0].value("outcome").toString(), outcome);
        QCOMPARE(window.lines[0].value("device").toString(), link_);
        if (!done) {
            QCOMPARE(window.lines[0].value("message").toString(), message);
        }
        if (program) {
            QCOMPARE(window.lines[0].value("file").toString(), SheetFile());
            QCOMPARE(window.lines[0].value("image").toString(), HexOf(Sheet()));
        } else if (done || outcome == "bad-checksum") {
            QVERIFY(window.lines[0].contains("image"));  // what came, its wrong sum too
        }

        // The result: the station's memory, the sheet read and the file read into.
        QCOMPARE(tool.memory, window.memory);
        QCOMPARE(window.memory, Bytes(program && done ? Sheet() : SheetImage(kStationMemorySeed)));
        QCOMPARE(tool.sheet, window.sheet);
        QCOMPARE(QFile::exists(Out()), !program && done);
    }

    // "ПРОГРАМУВАННЯ" as the window does it by default and de4tool program without an
    // option: the read first, the write and the read-back alike on the wire, in the
    // journal (what the station held kept in the backups) and in the station. Where the
    // window asks before writing over a memory never written, de4tool is given --force.
    // The window's boxes are its own: one at the end.
    void safe_programming_same_wire_lines_and_result_data() {
        QTest::addColumn<QStringList>("station");
        QTest::addColumn<QStringList>("toolOptions");
        QTest::addColumn<QStringList>("outcomes");  // of the lines, in order
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("box");  // how the window's one box begins
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");

        QTest::newRow("verified") << QStringList{} << QStringList{}
                                  << QStringList({"ok", "ok", "ok"}) << 0
                                  << "Програмування завершено" << false << true;
        QTest::newRow("keeps-its-memory")
            << QStringList{"--fault", "no-store"} << QStringList{}
            << QStringList({"ok", "ok", "ok"}) << 3
            << "Станція зберігає не те, що в неї записано:" << false << false;
        QTest::newRow("never-written")
            << QStringList{"--fault", "bad-checksum", "--fault-times", "1"}
            << QStringList{"--force"} << QStringList({"bad-checksum", "ok", "ok"}) << 0
            << "Програмування завершено" << true << true;
        QTest::newRow("silent") << QStringList{"--fault", "silent"} << QStringList{}
                                << QStringList{"station-unavailable"} << 5
                                << "Радіостанція недоступна!" << false << false;
    }

    void safe_programming_same_wire_lines_and_result() {
        QFETCH(QStringList, station);
        QFETCH(QStringList, toolOptions);
        QFETCH(QStringList, outcomes);
        QFETCH(int, exitStatus);
        QFETCH(QString, box);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        QVERIFY(dir_.isValid());

        Run window;
        QVERIFY2(RunWindow(true, station, true, window), qPrintable(error_));
        Run tool;
        QVERIFY2(RunTool(true, station, toolOptions, tool), qPrintable(error_));

        QCOMPARE(window.messages.size(), 1);
        QVERIFY2(window.messages[0].startsWith(box), qPrintable(window.messages[0]));
        QCOMPARE(window.questions.size(), asked ? 1 : 0);
        QCOMPARE(tool.exitStatus, exitStatus);

        QCOMPARE(tool.wire.in.toHex(' '), window.wire.in.toHex(' '));
        QCOMPARE(tool.wire.out.toHex(' '), window.wire.out.toHex(' '));
        if (outcomes.size() == 3) {
            const QByteArray read("\x2A\x60\x61");
            QCOMPARE(window.wire.in.toHex(' '),
                     (read + QByteArray("\x2A\xE8") + Bytes(Sheet()) + read).toHex(' '));
        }

        // The same lines, each backup holding the same bytes: what the station held.
        QCOMPARE(window.lines.size(), std::size_t(outcomes.size()));
        QCOMPARE(tool.lines.size(), window.lines.size());
        for (std::size_t i = 0; i < window.lines.size(); ++i) {
            QJsonObject windowLine = window.lines[i];
            QJsonObject toolLine = tool.lines[i];
            QCOMPARE(windowLine.value("outcome").toString(), outcomes[int(i)]);
            const QString windowBackup = windowLine.take("backup").toString();
            const QString toolBackup = toolLine.take("backup").toString();
            // The read first keeps whatever came, wrong checksums and all.
            QCOMPARE(windowBackup.isEmpty(), i != 0 || !windowLine.contains("image"));
            QCOMPARE(toolBackup.isEmpty(), windowBackup.isEmpty());
            if (!windowBackup.isEmpty()) {
                QCOMPARE(FileBytes(windowBackup), FileBytes(toolBackup));
                QCOMPARE(FileBytes(windowBackup).left(int(kImageSize)).toHex().toUpper(),
                         windowLine.value("image").toString().toLatin1());
            }
            QCOMPARE(QJsonDocument(toolLine).toJson(QJsonDocument::Compact),
                     QJsonDocument(windowLine).toJson(QJsonDocument::Compact));
        }

        QCOMPARE(tool.memory, window.memory);
        QCOMPARE(window.memory, Bytes(written ? Sheet() : SheetImage(kStationMemorySeed)));
    }

  private:
    static QByteArray FileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static TParamImage Sheet() { return SheetImage(kSheetSeed); }
    static QString HexOf(const TParamImage& image) {
        return QString::fromLatin1(Bytes(image).toHex().toUpper());
    }
    QString SheetFile() const { return dir_.filePath("s9.dat"); }
    QString Out() const { return dir_.filePath("read.dat"); }
    QString Memory() const { return dir_.filePath("memory.dat"); }

    // A fresh station on link_ from the first memory, tracing every byte into `trace`; no
    // journal at `journal` yet.
    bool StartStation(Station& station, const QStringList& options, const QString& trace,
                      const QString& journal) {
        if (!WriteMemory(Memory(), SheetImage(kStationMemorySeed)) ||
            !WriteMemory(SheetFile(), Sheet())) {
            error_ = "cannot write the files";
            return false;
        }
        QFile::remove(Out());
        QFile::remove(journal);
        station.LogTo(trace);
        return station.Start(
            link_, options + QStringList{"--memory", Memory(), "--trace", "--trace-secrets"},
            error_);
    }

    // The window with "Налаштування..." as it is at first (`safe`) or with both reads off.
    bool RunWindow(bool program, const QStringList& options, bool safe, Run& run) {
        WriteProgrammingSettings(safe ? ProgrammingSettings{}
                                      : ProgrammingSettings{false, false, {}, {}});
        const QString trace = dir_.filePath("window-wire.log");
        const QString journal = dir_.filePath("window.jsonl");
        {
            Station station;
            if (!StartStation(station, options, trace, journal)) {
                return false;
            }
            JournalAt at(journal);
            ParamSheet sheet;
            TMainForm window(&sheet);
            std::unique_ptr<SerialCommPort> port = MakeSystemCommPort();
            port->SetDevice("com1", link_.toStdString());
            WindowCommands commands(window, std::move(port), MakeSystemFileAccess(),
                                    std::make_unique<OneFile>(SheetFile()));
            window.SetCommands(&commands);
            window.onMessageBox = [&run](const MessageBoxShown& box) { run.messages << box.text; };
            window.onQuestion = [&run](const MessageBoxShown& box) {
                run.questions << box.text;
                return true;
            };
            if (!test::ShowActive(window)) {
                error_ = "the window did not show";
                return false;
            }
            QTest::mouseClick(window.findChild<QRadioButton*>("com1"), Qt::LeftButton);
            if (program) {
                window.findChild<QAction*>("N3")->trigger();  // "ЧИТАННЯ" of the sheet's file
                window.findChild<QAction*>("N1")->trigger();
            } else {
                window.findChild<QAction*>("N2")->trigger();
            }
            run.sheet = test::SheetTexts(sheet);
            window.onMessageBox = nullptr;
            window.onQuestion = nullptr;
            window.SetCommands(nullptr);
            commands.ClosePort();
            station.Stop();
        }
        run.memory = MemoryImage(Memory());
        run.wire = WireOf(trace);
        run.lines = JournalLines(journal, run.ports);
        return true;
    }

    bool RunTool(bool program, const QStringList& options, const QStringList& programOptions,
                 Run& run) {
        const QString trace = dir_.filePath("tool-wire.log");
        const QString journal = dir_.filePath("tool.jsonl");
        {
            Station station;
            if (!StartStation(station, options, trace, journal)) {
                return false;
            }
            QProcess tool;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("DE4_JOURNAL", journal);
            tool.setProcessEnvironment(environment);
            tool.start(kTool, program ? QStringList{"program", SheetFile(), "--port", link_} +
                                            programOptions
                                      : QStringList{"read", "--port", link_, "-o", Out()});
            if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit) {
                error_ = "de4tool did not finish: " + tool.errorString();
                return false;
            }
            run.exitStatus = tool.exitCode();
            run.messages =
                QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            station.Stop();
        }
        // The sheet the window shows after reading: the file read onto a fresh sheet; the
        // sheet the window programmed: the file it loaded.
        ParamSheet sheet;
        sheet.FormCreate();
        if (program) {
            ShowRecordOnSheet(sheet, RecordOf(SheetFile()));
            CheckedImage(sheet);  // as "ПРОГРАМУВАННЯ" leaves the sheet
        } else if (QFile::exists(Out())) {
            LoadImage(sheet, RecordOf(Out()).Image());
        }
        run.sheet = test::SheetTexts(sheet);
        run.memory = MemoryImage(Memory());
        run.wire = WireOf(trace);
        run.lines = JournalLines(journal, run.ports);
        return true;
    }

    static TParamFileRecord RecordOf(const QString& path) {
        TParamFileRecord record;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), kRecordSize),
                        record.bytes.begin());
        }
        return record;
    }

    QTemporaryDir dir_;
    QString link_ = StationLink(dir_);
    QString error_;
};

int main(int argc, char* argv[]) {
    return test::RunWindowTests<FrontEndsTest>(argc, argv);
}
#include "front_ends_test.moc"

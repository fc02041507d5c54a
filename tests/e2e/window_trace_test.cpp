// The window's wire traces: with a folder named in its settings, each read-out and each
// programming leaves a trace file of its own there (named by the time and the job, the
// password masked), which `de4tool simulate --replay` plays back to the same result; with
// none named, no trace is made; one that cannot be made is said after the exchange.
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "E2eSupport.h"
#include "support/WindowStartup.h"
#include "ui/UserSettings.h"

using namespace de4;
using namespace de4::e2e;

namespace {

// The trace files of `folder`, by name.
QStringList Traces(const QString& folder) {
    return QDir(folder).entryList({"*.jsonl"}, QDir::Files, QDir::Name);
}

// The texts of a sheet filled from `seed`, its password as a masked trace plays it back.
QStringList MaskedTexts(int seed) {
    ParamSheet sheet;
    sheet.FormCreate();
    test::FillSheet(sheet, seed);
    sheet.StringGrid2.SetCells(1, kRowPassword, "000000");
    return test::SheetTexts(sheet);
}

}  // namespace

class WindowTraceTest : public QObject {
    Q_OBJECT

  private slots:
    void every_exchange_leaves_a_masked_trace_that_replays() {
        LinkedStation station;
        JournalAt at(station.dir.filePath("journal.jsonl"));
        const QString folder = station.dir.filePath("traces");
        QVERIFY(QDir().mkpath(folder));
        QString error;
        QVERIFY2(station.Start(21, {}, error), qPrintable(error));
        WriteProgrammingSettings({true, true, {}, folder});
        QStringList traces;
        {
            WindowRig rig(station.link);
            QVERIFY(test::ShowActive(rig.window));
            QVERIFY(rig.ChooseCom1().boxes.isEmpty());
            QCOMPARE(rig.Run("N2").boxes, QStringList{"РПЗУ зчитано"});
            test::FillSheet(rig.sheet, 9);
            QCOMPARE(rig.Run("N1").boxes, QStringList{"Програмування завершено"});
            traces = Traces(folder);
        }
        WriteProgrammingSettings({});
        QCOMPARE(traces.size(), 2);
        QVERIFY2(traces[0].endsWith("-read.jsonl") && traces[1].endsWith("-program.jsonl"),
                 qPrintable(traces.join(' ')));
        QFile first(QDir(folder).filePath(traces[0]));
        QVERIFY(first.open(QIODevice::ReadOnly));
        const QJsonObject header = QJsonDocument::fromJson(first.readLine()).object();
        QCOMPARE(header.value("program").toString(), QString("de4prog"));
        QCOMPARE(header.value("command").toString(), QString("read"));
        QCOMPARE(header.value("password").toString(), QString("masked"));

        // The read-out played back: the sheet read from the station, its password 000000.
        {
            LinkedStation replay;
            QVERIFY2(replay.station.Start(replay.link,
                                          {"--replay", QDir(folder).filePath(traces[0])}, error),
                     qPrintable(error));
            WindowRig rig(replay.link);
            QVERIFY(test::ShowActive(rig.window));
            QVERIFY(rig.ChooseCom1().boxes.isEmpty());
            QCOMPARE(rig.Run("N2").boxes, QStringList{"РПЗУ зчитано"});
            QCOMPARE(test::SheetTexts(rig.sheet), MaskedTexts(21));
        }
        // The programming played back: read first, written and verified. The trace heard the
        // password as 000000, and so must its replay.
        {
            LinkedStation replay;
            QVERIFY2(replay.station.Start(replay.link,
                                          {"--replay", QDir(folder).filePath(traces[1])}, error),
                     qPrintable(error));
            WindowRig rig(replay.link);
            QVERIFY(test::ShowActive(rig.window));
            QVERIFY(rig.ChooseCom1().boxes.isEmpty());
            test::FillSheet(rig.sheet, 9);
            rig.sheet.StringGrid2.SetCells(1, kRowPassword, "000000");  // as the trace has it
            QCOMPARE(rig.Run("N1").boxes, QStringList{"Програмування завершено"});
        }
        QCOMPARE(Traces(folder), traces);  // no folder named: no trace
    }

    // "Налаштування..." shows the folder kept, writes the one typed on OK, and an empty
    // field turns the traces off.
    void the_settings_keep_the_trace_folder() {
        WriteProgrammingSettings({});
        TMainForm window;
        QVERIFY(test::ShowActive(window));
        const auto open = [&window](const std::function<void(QDialog*)>& act) {
            test::WhenModal([act](QWidget* modal) { act(qobject_cast<QDialog*>(modal)); });
            window.findChild<QAction*>("SettingsAction")->trigger();
        };
        const auto ok = [](QDialog* dialog) {
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        };
        open([&ok](QDialog* dialog) {
            auto* folder = dialog->findChild<QLineEdit*>("TraceFolder");
            QVERIFY(folder->text().isEmpty());
            folder->setText(" /srv/bench/traces ");
            ok(dialog);
        });
        QCOMPARE(ReadProgrammingSettings().traceFolder, QString("/srv/bench/traces"));
        open([&ok](QDialog* dialog) {
            auto* folder = dialog->findChild<QLineEdit*>("TraceFolder");
            QCOMPARE(folder->text(), QString("/srv/bench/traces"));
            folder->clear();
            ok(dialog);
        });
        QCOMPARE(ReadProgrammingSettings(), ProgrammingSettings{});
    }

    void a_trace_that_cannot_be_made_is_said_and_the_exchange_goes_on() {
        LinkedStation station;
        JournalAt at(station.dir.filePath("journal.jsonl"));
        QString error;
        QVERIFY2(station.Start(21, {}, error), qPrintable(error));
        const QString missing = station.dir.filePath("no-such-folder");
        WriteProgrammingSettings({true, true, {}, missing});
        WindowRig rig(station.link);
        QVERIFY(test::ShowActive(rig.window));
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());
        const QStringList boxes = rig.Run("N2").boxes;
        WriteProgrammingSettings({});
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0], QString("РПЗУ зчитано"));
        QVERIFY2(boxes[1].startsWith("Трасування обміну не записано: " + missing + "/") &&
                     boxes[1].endsWith("-read.jsonl: Invalid filename."),
                 qPrintable(boxes[1]));
        QCOMPARE(test::SheetTexts(rig.sheet), FilledTexts(21, Band::VHF));
    }
};

int main(int argc, char* argv[]) {
    return test::RunWindowTests<WindowTraceTest>(argc, argv);
}

#include "window_trace_test.moc"

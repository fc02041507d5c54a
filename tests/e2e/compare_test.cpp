// "Порівняти з радіостанцією" against the virtual station over a real pty: the station is
// read as "ЗЧИТУВАННЯ РПЗУ" reads it (its box, its journal line, Escape), the sheet is
// left as it was, and the dialog names the same fields with the same values as `de4tool
// diff` of the same sheet against the same station; "На аркуш" then takes the station's
// value onto the sheet. A read that fails or is cancelled shows no comparison.
#include <QLabel>
#include <QProcess>
#include <QtTest>

#include "E2eSupport.h"
#include "sheet/SheetFields.h"
#include "ui/CompareDialog.h"
#include "ui/CompareModel.h"
#include "ui/SheetHistory.h"

using namespace de4;
using namespace de4::e2e;

namespace {

constexpr int kStationSeed = 21;

// The station's sheet with three fields of its own: a setting, a frequency and the
// password.
TParamFileRecord SheetRecord() {
    ParamSheet sheet;
    sheet.FormCreate();
    test::FillSheet(sheet, kStationSeed);
    SetSheetFieldValue(sheet, *FindSheetField("squelch"), "0");
    SetSheetFieldValue(sheet, *FindSheetField("ch3_rx"), "151725");
    SetSheetFieldValue(sheet, *FindSheetField("password"), "111111");
    return RecordFromSheet(sheet);
}

// The dialog's rows, each as its cells.
QList<QStringList> Rows(const CompareModel& model) {
    QList<QStringList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < model.columnCount(); ++col) {
            cells << model.data(model.index(row, col)).toString();
        }
        rows << cells;
    }
    return rows;
}

// `de4tool diff FILE station:LINK`: the rows of its table (the heading left out).
QList<QStringList> ToolRows(const QString& file, const QString& link, const QString& journal) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DE4_JOURNAL", journal);
    tool.setProcessEnvironment(env);
    tool.start(kTool, {"diff", file, "station:" + link});
    QList<QStringList> rows;
    if (!tool.waitForFinished(15000) || tool.exitCode() != 1) {
        return rows;
    }
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("  ")) {
            rows << line.trimmed().split(QRegularExpression(" {2,}"));
        }
    }
    if (!rows.isEmpty()) {
        rows.removeFirst();  // field, A, B
    }
    return rows;
}

}  // namespace

class CompareTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { CompareDialog::onShown = nullptr; }

    void the_station_compared_as_de4tool_diff_compares_it() {
        LinkedStation station;
        const QString journal = station.dir.filePath("journal.jsonl");
        JournalAt at(journal);
        QString error;
        QVERIFY2(station.Start(kStationSeed, {"--delivery", "bytes"}, error), qPrintable(error));
        const QString file = station.dir.filePath("sheet.dat");
        const TParamFileRecord record = SheetRecord();
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(record.bytes.data()), 31);
        out.close();
        // de4tool first: the window keeps its port open once it has chosen it.
        const QList<QStringList> toolRows =
            ToolRows(file, station.link, station.dir.filePath("tool-journal.jsonl"));
        QCOMPARE(toolRows.size(), 3);

        WindowRig rig(station.link);
        QVERIFY(test::ShowActive(rig.window));
        ShowRecordOnSheet(rig.sheet, record);
        const QStringList before = test::SheetTexts(rig.sheet);
        QAction* compare = rig.window.findChild<QAction*>("CompareStationAction");
        QVERIFY(!compare->isEnabled());
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());
        QVERIFY(compare->isEnabled());

        QList<QStringList> rows;
        QString heading;
        QStringList afterTaking;
        CompareDialog::onShown = [&](CompareDialog& dialog) {
            rows = Rows(dialog.Model());
            heading = dialog.Model().headerData(CompareModel::kOther, Qt::Horizontal).toString();
            dialog.Table()->setCurrentIndex(dialog.Model().index(0, 0));  // the squelch
            QVERIFY(dialog.TakeCurrentRow());
            afterTaking = test::SheetTexts(rig.sheet);
            for (const QStringList& row : Rows(dialog.Model())) {
                afterTaking << row.join(" | ");
            }
        };
        QCOMPARE(rig.Run("CompareStationAction").boxes, QStringList{"РПЗУ зчитано"});
        QCOMPARE(heading, QString("Радіостанція"));
        QCOMPARE(rows, toolRows);
        QCOMPARE(rows[0], QStringList({"РІВЕНЬ ПШ ,0..7", "0", "5"}));
        QCOMPARE(rows[1], QStringList({"ПАРОЛЬ", "******", "******"}));

        // The read left the sheet alone; "На аркуш" took the squelch, and only it.
        QStringList expected = before;
        const qsizetype squelch = expected.indexOf("StringGrid2[1,1]=0");
        QVERIFY(squelch >= 0);
        expected[squelch] = "StringGrid2[1,1]=5";
        QCOMPARE(afterTaking.mid(0, expected.size()), expected);
        QCOMPARE(afterTaking.size(), expected.size() + 2);
        QCOMPARE(rig.window.History().Stack().undoText(), QString("на аркуш: РІВЕНЬ ПШ ,0..7"));
        rig.window.History().Stack().undo();
        QCOMPARE(test::SheetTexts(rig.sheet), before);

        // Journalled as any read-out, from the port button.
        const std::vector<QJsonObject> lines = JournalLines(journal);
        QCOMPARE(lines.size(), std::size_t{1});
        QCOMPARE(lines[0].value("exchange").toString(), QString("read"));
        QCOMPARE(lines[0].value("outcome").toString(), QString("ok"));
        QCOMPARE(lines[0].value("port").toString(), QString("com1"));
        QCOMPARE(lines[0].value("image").toString(),
                 QString::fromLatin1(Bytes(SheetImage(kStationSeed)).toHex().toUpper()));
    }

    // A station that does not answer: its message, its line, no comparison; Escape in the
    // wait cancels it as it cancels a read-out.
    void a_read_that_fails_or_is_cancelled_compares_nothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("given up") << false << "Радіостанція недоступна!"
                                  << "station-unavailable";
        QTest::newRow("escape") << true << "Обмін зі станцією скасовано"
                                << "cancelled";
    }

    void a_read_that_fails_or_is_cancelled_compares_nothing() {
        QFETCH(bool, escape);
        QFETCH(QString, message);
        QFETCH(QString, outcome);
        LinkedStation station;
        const QString journal = station.dir.filePath("journal.jsonl");
        JournalAt at(journal);
        QString error;
        QVERIFY2(station.Start(kStationSeed, {"--fault", "silent"}, error), qPrintable(error));
        WindowRig rig(station.link);
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, 4);
        const QStringList before = test::SheetTexts(rig.sheet);
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());
        int shown = 0;
        CompareDialog::onShown = [&shown](CompareDialog&) { ++shown; };
        QStringList panel;
        QTimer::singleShot(500, &rig.window, [&] {
            for (const QLabel* label :
                 rig.window.findChild<QWidget*>("ExchangePanel")->findChildren<QLabel*>()) {
                panel << label->text();
            }
            if (escape) {
                QTest::keyClick(&rig.window, Qt::Key_Escape);
            }
        });
        QCOMPARE(rig.Run("CompareStationAction").boxes, QStringList{message});
        QCOMPARE(shown, 0);
        QVERIFY(!panel.isEmpty());
        QCOMPARE(panel.front(), QString("Порівняння з радіостанцією"));
        QCOMPARE(test::SheetTexts(rig.sheet), before);
        const std::vector<QJsonObject> lines = JournalLines(journal);
        QCOMPARE(lines.size(), std::size_t{1});
        QCOMPARE(lines[0].value("outcome").toString(), outcome);
        QVERIFY(rig.window.menuBar()->isEnabled());
    }
};

QTEST_MAIN(CompareTest)
#include "compare_test.moc"

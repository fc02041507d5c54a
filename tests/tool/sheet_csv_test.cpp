// `de4tool export` and `import`: sheets to a CSV table and a row back to a .dat file,
// byte for byte, whatever a spreadsheet did to the table in between.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QString>
#include <random>

#include "commands/Commands.h"
#include "files/ParamFile.h"
#include "image/ParamImage.h"
#include "tool/RecordsFixture.h"

namespace de4 {
namespace {

using namespace test;

// The class adds nothing to the fixture; it gives these tests a suite name of their own.
class SheetCsv : public RecordsTest {};

// A sheet the window keeps as it is: every value within its range check.
TParamFileRecord RandomRecord(std::mt19937& random) {
    // Both ends are included. The generator is captured by reference, so each call moves the same
    // sequence on and no two calls start from the same state.
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    ParamSheet sheet;
    sheet.FormCreate();
    // Rows count from 1, so index 0 is only a filler. Row 5, for example, is drawn from 0..19, and
    // row 7 can only be 0.
    const int limits[] = {0, 7, 7, 7, 6, 19, 127, 0, 170};
    for (int row = 1; row <= 8; ++row) {
        sheet.StringGrid2.SetCells(1, row, std::to_string(pick(0, limits[row])));
    }
    // Drawn in half steps, 0 to 15: 5 gives "2.5" and 6 gives "3", with no decimal part.
    const int halves = pick(0, 30);
    sheet.StringGrid2.SetCells(1, kRowTxCall,
                               std::to_string(halves / 2) + (halves % 2 ? ".5" : ""));
    // The password is built as text, so leading zeros are kept and it has six digits every time.
    std::string password;
    for (int i = 0; i < 6; ++i) {
        password += static_cast<char>('0' + pick(0, 9));
    }
    sheet.StringGrid2.SetCells(1, kRowPassword, password);
    for (int row = 1; row <= 6; ++row) {
        for (int col = 1; col <= 2; ++col) {
            // The steps run from 151725 to 151725 + 25 * 170 = 155975, both ends of the range that
            // import accepts.
            sheet.StringGrid1.SetCells(col, row, std::to_string(151725 + 25 * pick(0, 170)));
        }
    }
    for (int box = 1; box <= 8; ++box) {
        sheet.SetChecked(box, pick(0, 1) == 1);
    }
    sheet.SetBand(pick(0, 1) ? Band::VHF : Band::HF);
    return RecordFromSheet(sheet);
}

// The bytes are copied, so the result stays valid after a temporary record is gone. The length is
// given because a record may contain zero bytes, which would end a plain string early.
QByteArray Bytes(const TParamFileRecord& record) {
    return QByteArray(reinterpret_cast<const char*>(record.bytes.data()), kRecordSize);
}

TEST_F(SheetCsv, RandomSheetsComeBackByteForByte) {
    // A fixed seed gives the same sheets on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(20261223);
    QStringList files;
    std::vector<QByteArray> records;
    for (int i = 0; i < 25; ++i) {
        records.push_back(Bytes(RandomRecord(random)));
        files << Path(QStringLiteral("s%1.dat").arg(i));
        WriteAll(files.back(), records.back());
    }
    // All the files go into one table, and their order on the command line is the order of its
    // rows.
    const ToolRun exported =
        RunTool(QStringList{"export"} + files + QStringList{"-o", Path("all.csv")});
    ASSERT_EQ(exported.exitCode, 0) << S(exported.err);
    const QByteArray table = ReadAll(Path("all.csv"));
    // The literal is split after the byte order mark because a hex escape takes in as many hex
    // digits as follow: joined up, the f of "file" would become part of \xBF.
    EXPECT_TRUE(
        table.startsWith("\xEF\xBB\xBF"
                         "file,band,squelch,power,"));
    // 25 rows and the heading make 26 lines. With the same count for line feeds alone, none stands
    // without its carriage return.
    EXPECT_EQ(table.count("\r\n"), 26);
    EXPECT_EQ(table.count('\n'), 26) << "every line ends in CRLF";

    for (int i = 0; i < 25; ++i) {
        const QString back = Path(QStringLiteral("back%1.dat").arg(i));
        // Rows are numbered from 1 and the heading is not counted, so record 0 is row 1.
        const ToolRun imported =
            RunTool({"import", Path("all.csv"), "--row", QString::number(i + 1), "-o", back});
        ASSERT_EQ(imported.exitCode, 0) << S(imported.err);
        EXPECT_EQ(ReadAll(back).toHex(), records[static_cast<std::size_t>(i)].toHex())
            << "row " << i + 1;
    }
}

TEST_F(SheetCsv, ExportWritesEveryKeyAsTheSheetShowsIt) {
    const ToolRun run = RunTool({"export", kSample, "-o", Path("sample.csv")});
    ASSERT_EQ(run.exitCode, 0) << S(run.err);
    // The file column repeats the path as it was given. Tone boxes are written as 1 or 0, and the
    // half minute keeps its decimal point whatever the separators of the locale.
    EXPECT_EQ(ReadAll(Path("sample.csv")),
              "\xEF\xBB\xBF"
              "file,band,squelch,power,volume,ok_number,rx_time,tx_limit,call_duration,channels,"
              "password,ch1_rx,ch2_rx,ch3_rx,ch4_rx,ch5_rx,ch6_rx,ch1_tx,ch2_tx,ch3_tx,ch4_tx,"
              "ch5_tx,ch6_tx,tx_tone_2100,tx_tone_1400,tx_tone_1000,tx_tone_700,rx_tone_2100,"
              "rx_tone_1400,rx_tone_1000,rx_tone_700\r\n" +
                  kSample.toUtf8() +
                  ",vhf,3,5,4,2,12,90,2.5,6,250417,151825,152100,152550,153225,154350,155650,"
                  "151825,152100,153050,153225,154850,155650,1,0,1,0,1,0,0,1\r\n");
}

// The sample sheet as spreadsheets save it after an edit: each of these imports as
// examples/sample.dat, byte for byte.
struct SpreadsheetForm {
    // The name becomes part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    QByteArray text;
    QString select;  // "--row" or "--label"
    QString which;
};

class FromSpreadsheet : public RecordsTest,
                        public ::testing::WithParamInterface<SpreadsheetForm> {};

TEST_P(FromSpreadsheet, ImportsAsTheSample) {
    const SpreadsheetForm& form = GetParam();
    WriteAll(Path("edited.csv"), form.text);
    const ToolRun run =
        RunTool({"import", Path("edited.csv"), form.select, form.which, "-o", Path("out.dat")});
    ASSERT_EQ(run.exitCode, 0) << S(run.err);
    // Compared as hex so that a failure prints readable digits.
    EXPECT_EQ(ReadAll(Path("out.dat")).toHex(), sample_.toHex());
}

const QByteArray kHeaderSemicolons =
    "label;band;squelch;power;volume;ok_number;rx_time;tx_limit;call_duration;channels;password;"
    "ch1_rx;ch2_rx;ch3_rx;ch4_rx;ch5_rx;ch6_rx;ch1_tx;ch2_tx;ch3_tx;ch4_tx;ch5_tx;ch6_tx;"
    "tx_tone_2100;tx_tone_1400;tx_tone_1000;tx_tone_700;rx_tone_2100;rx_tone_1400;rx_tone_1000;"
    "rx_tone_700\r\n";
// The row lacks its label cell, which the form using it puts in front. The call duration can be
// written 2,5 because semicolons part the cells.
const QByteArray kSampleSemicolons =
    "УКХ;3;5;4;2;12;90;2,5;6;250417;151825;152100;152550;153225;154350;155650;151825;152100;"
    "153050;153225;154850;155650;1;0;1;0;1;0;0;1\r\n";

// The first form quotes a label that contains the separator itself. The second has comments and
// blank lines, which do not count as rows: "spare" is row 1 and "7" is row 2. The second and third
// leave out the band and four tone columns, and still give the sample, which is VHF with those
// four tones off.
INSTANTIATE_TEST_SUITE_P(
    Forms, FromSpreadsheet,
    ::testing::Values(
        SpreadsheetForm{"SemicolonsBomCrlfDecimalComma",
                        "\xEF\xBB\xBF" + kHeaderSemicolons + "\"Пост; №7\";" + kSampleSemicolons,
                        "--label", "Пост; №7"},
        SpreadsheetForm{"CommentsBlankLinesAndQuotes",
                        "# stations of the second company\r\n\r\n"
                        "label,squelch,power,volume,ok_number,rx_time,tx_limit,call_duration,"
                        "channels,password,ch1_rx,ch2_rx,ch3_rx,ch4_rx,ch5_rx,ch6_rx,ch1_tx,ch2_tx,"
                        "ch3_tx,ch4_tx,ch5_tx,ch6_tx,tx_tone_2100,tx_tone_1000,rx_tone_2100,"
                        "rx_tone_700\r\n"
                        "# the first is spare\r\n"
                        "spare,1,1,1,1,1,1,1,1,000000,,,,,,,,,,,,,0,0,0,0\r\n"
                        "\r\n"
                        "\"7\",\"3\",5,4,2,12,90,\"2.5\",6,\"250417\",151825,152100,152550,153225,"
                        "154350,155650,151825,152100,153050,153225,154850,155650,1,1,1,1\r\n",
                        "--row", "2"},
        SpreadsheetForm{"CommasAndBareLineFeeds",
                        "label,squelch,power,volume,ok_number,rx_time,tx_limit,call_duration,"
                        "channels,password,ch1_rx,ch2_rx,ch3_rx,ch4_rx,ch5_rx,ch6_rx,ch1_tx,ch2_tx,"
                        "ch3_tx,ch4_tx,ch5_tx,ch6_tx,tx_tone_2100,tx_tone_1000,rx_tone_2100,"
                        "rx_tone_700\n"
                        "7,3,5,4,2,12,90,2.5,6,250417,151825,152100,152550,153225,154350,155650,"
                        "151825,152100,153050,153225,154850,155650,1,1,1,1\n",
                        "--label", "7"}),
    [](const ::testing::TestParamInfo<SpreadsheetForm>& row) {
        return std::string(row.param.name);
    });

TEST_F(SheetCsv, ARowTheCellRulesRefuseWritesNoFile) {
    WriteAll(Path("plan.csv"),
             "label,squelch,ch2_tx,call_duration\r\n"
             "ok,3,151825,2\r\n"
             "bad,8,151830,16\r\n");
    // The output file exists beforehand with known bytes, so a refused import that touched it
    // would be noticed.
    WriteAll(Path("out.dat"), sample_);
    const ToolRun run =
        RunTool({"import", Path("plan.csv"), "--label", "bad", "-o", Path("out.dat")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("line 3, column 2 (squelch): '8' is outside 0..7")) << S(run.err);
    // 151830 lies within the range but is 105 above its start, which is no multiple of 25. The
    // three bad cells are all reported in one run, not just the first.
    EXPECT_TRUE(run.err.contains(
        "line 3, column 3 (ch2_tx): '151830' is outside 151725..155975 kHz in steps of 25"))
        << S(run.err);
    EXPECT_TRUE(run.err.contains("line 3, column 4 (call_duration): '16' is outside 0..15"))
        << S(run.err);
    EXPECT_EQ(ReadAll(Path("out.dat")), sample_) << "the earlier file is left as it was";

    WriteAll(Path("odd.csv"), "label,colour\r\nx,red\r\n");
    const ToolRun unknown =
        RunTool({"import", Path("odd.csv"), "--row", "1", "-o", Path("new.dat")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains("line 1, column 2 (colour): unknown column"))
        << S(unknown.err);
    EXPECT_FALSE(QFile::exists(Path("new.dat")));

    // The table has two rows, so 3 is the first number past its end.
    const ToolRun missing =
        RunTool({"import", Path("plan.csv"), "--row", "3", "-o", Path("new.dat")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("there is no row 3")) << S(missing.err);
    // Without --row or --label the command does not say which row is meant. That gives exit code
    // 2, while a fault in the table or a missing row gives 1.
    EXPECT_EQ(RunTool({"import", Path("plan.csv"), "-o", Path("new.dat")}).exitCode, 2);
    EXPECT_FALSE(QFile::exists(Path("new.dat")));
}

// File names a spreadsheet would evaluate are written led by "'", and only they: the
// numbers beside them stay numbers, and the table is readable by its owner alone.
TEST_F(SheetCsv, ExportWritesNoFormulaAndKeepsThePasswordsPrivate) {
    const QStringList names = {"=HYPERLINK(\"x\").dat", "+1.dat", "-2.dat",
                               "@SUM(A1).dat",          "'3.dat", "plain.dat"};
    QStringList files;
    for (const QString& name : names) {
        files << Path(name);
        WriteAll(files.back(), sample_);
    }
    const mode_t earlier = ::umask(022);
    const ToolRun run =
        RunTool(QStringList{"export", "-o", "sheets.csv", "--"} + names, 30000, dir_.path());
    ::umask(earlier);
    ASSERT_EQ(run.exitCode, 0) << S(run.err);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Path("sheets.csv")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const QList<QByteArray> lines = ReadAll(Path("sheets.csv")).split('\n');
    ASSERT_EQ(lines.size(), names.size() + 2);
    const QByteArray values = ",vhf,3,5,4,2,12,90,2.5,6,250417,151825,";
    const char* const cells[] = {"\"'=HYPERLINK(\"\"x\"\").dat\"",
                                 "'+1.dat",
                                 "'-2.dat",
                                 "'@SUM(A1).dat",
                                 "''3.dat",
                                 "plain.dat"};
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(lines[i + 1].startsWith(QByteArray(cells[i]) + values)) << S(lines[i + 1]);
    }

    // Each row still imports as the sample.
    for (int i = 0; i < names.size(); ++i) {
        const ToolRun back = RunTool(
            {"import", Path("sheets.csv"), "--row", QString::number(i + 1), "-o", Path("b.dat")});
        ASSERT_EQ(back.exitCode, 0) << S(back.err);
        EXPECT_EQ(ReadAll(Path("b.dat")), sample_);
    }
}

TEST_F(SheetCsv, ImportFindsALabelWrittenFormulaSafe) {
    WriteAll(Path("plan.csv"), "label,squelch\r\n'=st,1\r\n'-1,3\r\n");
    const struct {
        const char* label;
        int squelch;
    } cases[] = {{"=st", 1}, {"-1", 3}};
    for (const auto& c : cases) {
        const ToolRun run =
            RunTool({"import", Path("plan.csv"), "--label", c.label, "-o", Path("out.dat")});
        ASSERT_EQ(run.exitCode, 0) << S(run.err);
        EXPECT_EQ(static_cast<int>(ReadAll(Path("out.dat")).at(OffsetOf("SquelchLevel"))),
                  c.squelch)
            << c.label;
    }
}

}  // namespace
}  // namespace de4

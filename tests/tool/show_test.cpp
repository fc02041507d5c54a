// `de4tool show` run as a process on files it is handed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "tool/ToolProcess.h"

namespace de4 {
namespace {

using test::RunTool;
using test::ToolRun;

// The layout's worked example (password cell empty), saved with the VHF band.
const std::vector<unsigned char> kWorkedExample = {
    0x00, 0x00, 0x04, 0x04, 0x0B, 0x0C, 0x43, 0x43, 0x83, 0x83, 0xAA, 0xAA, 0x00, 0x00, 0x00, 0x03,
    0x07, 0x05, 0x0A, 0x02, 0x0A, 0x09, 0x06, 0x33, 0x0A, 0x14, 0x1E, 0x3C, 0x06, 0x7E, 0x01};

// Fixture with a temporary folder of its own for each test, so two tests can both write
// example.dat without meeting. QTemporaryDir removes the folder and its files when the fixture is
// destroyed, after the test body has ended.
class ShowTest : public ::testing::Test {
  protected:
    // Writes the bytes under `name` and returns the full path to hand to the tool. The QFile is
    // local, so it is closed and its buffer flushed on return, before the tool's process reads the
    // file. A failed open is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    QString File(const QString& name, std::vector<unsigned char> bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }
    QTemporaryDir dir_;
};

// Converts to UTF-8, so that a failing comparison prints the Cyrillic text in a form gtest can
// show.
std::string S(const QString& text) {
    return text.toStdString();
}

// The columns of one table line: cells are two or more blanks apart.
QStringList Columns(const QString& line) {
    // Trimming drops the line's indent, so column 0 is the first cell. Single blanks stay inside a
    // cell: "call 3.0 s" is one column. An empty cell would vanish between its separators and
    // shift the later ones left.
    return line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
}

TEST_F(ShowTest, PrintsTheSheetAsTheWindowShowsItAfterLoading) {
    const ToolRun run = RunTool({"show", File("example.dat", kWorkedExample)});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(S(run.err), "");
    // The comparison is exact, blanks included: the labels of channels 4 to 6 carry one more
    // leading blank than those of 1 to 3. A channel code counts 25 kHz steps from 151725, so 0x0B
    // (11) gives 151725 + 275 = 152000.
    EXPECT_EQ(S(run.out), R"(ПАРАМЕТРИ
  НАЗВА                            ЗНАЧЕННЯ
  РІВЕНЬ ПШ ,0..7                  3
  РІВЕНЬ ПОТУЖНОСТІ,0..7           7
  РІВЕНЬ ГУЧНОСТІ,0..7             5
  НОМЕР ОК,1..6, 0-БЕЗ ОК          2
  ЧАС ПРМ,1..19,С                  10
  ЧАС ОБМЕЖЕННЯ ПЕРЕДАЧІ,1..127,С  60
  ТРИВАЛІСТЬ ВИКЛИКУ ПРД,1..15,C   3.0
  КІЛЬКІСТЬ КАНАЛІВ,1..170         6
  ПАРОЛЬ                           000000

  ЧАСТОТА   ПРИЙОМУ     ПЕРЕДАЧІ
  КАНАЛ 1   151725 кГц  151725 кГц
  КАНАЛ 2   151825 кГц  151825 кГц
  КАНАЛ 3   152000 кГц  152025 кГц
   КАНАЛ 4  153400 кГц  153400 кГц
   КАНАЛ 5  155000 кГц  155000 кГц
   КАНАЛ 6  155975 кГц  155975 кГц

Передача тонального виклику
  [x]  2100  РЕМ
  [ ]  1400  ДСП
  [x]  1000  ЛОК
  [ ]  700   ДНЦ

Прийом тонального виклику
  [x]  2100  РЕМ
  [ ]  1400  ДСП
  [ ]  1000  ЛОК
  [x]  700   ДНЦ

Радіостанція: УКХ
)");
}

TEST_F(ShowTest, BandByteOtherThanOneShowsTheHfLayout) {
    // 1 alone selects VHF. The values lie on both sides of it, and 0xFF is the largest a byte can
    // hold.
    for (const int band : {0, 2, 0xFF}) {
        SCOPED_TRACE(band);
        auto bytes = kWorkedExample;
        bytes[30] = static_cast<unsigned char>(band);
        const ToolRun run = RunTool({"show", File("hf.dat", bytes)});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.endsWith("Радіостанція: КХ\n")) << S(run.out);
        // What the window shows in place of the channel grid, and what it hides.
        EXPECT_TRUE(run.out.contains("\n РОБОЧІ ЧАСТОТИ___2130кГц і 2150кГц\n"));
        // The pattern leaves the number of blanks open but still requires the count 6 and the note
        // on one line.
        EXPECT_TRUE(run.out.contains(QRegularExpression(
            "\n  КІЛЬКІСТЬ КАНАЛІВ,1..170 +6 +\\(hidden in the КХ layout\\)\n")));
        EXPECT_TRUE(run.out.contains("  КАНАЛ 1   151725 кГц  151725 кГц\n"))
            << "the hidden values are still shown";
    }
}

TEST_F(ShowTest, BytesListsEveryOffsetWithFieldValueAndMeaning) {
    auto bytes = kWorkedExample;
    // Bytes 24 to 28 of the example are 10, 20, 30, 60 and 6, which add up to 126, or 0x7E, the
    // value the tool must name as expected. Changing the band byte as well leaves that expectation
    // as it is.
    bytes[29] = 0x00;  // ChecksumB wrong
    bytes[30] = 0x00;
    const ToolRun run = RunTool({"show", "--bytes", File("bytes.dat", bytes)});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("ПАРАМЕТРИ\n")) << "the sheet comes first";

    const QStringList lines = run.out.split('\n');
    // The pattern is anchored at both ends, so it finds the table's heading by its whole line,
    // wherever the sheet above it ends. Without a match the index is -1, and the ASSERT below
    // stops the test before it is used.
    const qsizetype header = lines.indexOf(QRegularExpression("^Offset +Field +Hex +Meaning$"));
    ASSERT_GE(header, 0) << S(run.out);
    // The last row read is at header + 1 + 30, so the list needs at least header + 32 entries.
    ASSERT_GE(lines.size(), header + 32);
    // The heading's position serves as the reference for the rows: each must have its "0x" exactly
    // there.
    const qsizetype hexColumn = lines[header].indexOf("Hex");
    for (int offset = 0; offset <= 30; ++offset) {
        const QString& line = lines[header + 1 + offset];
        EXPECT_EQ(Columns(line).value(0), QString::number(offset)) << S(line);
        EXPECT_EQ(line.mid(hexColumn, 2), "0x") << "aligned: " << S(line);
    }

    // Samples of the different kinds of field. Each channel takes two bytes, receive then
    // transmit, so Channels[3].TxCode is at 2 * (3 - 1) + 1 = 5, and its 0x0C gives 151725 + 12 *
    // 25 = 152025 kHz.
    const struct {
        int offset;
        std::vector<QString> columns;
    } rows[] = {
        {0, {"0", "Channels[1].RxCode", "0x00", "151725 kHz"}},
        {5, {"5", "Channels[3].TxCode", "0x0C", "152025 kHz"}},
        {11, {"11", "Channels[6].TxCode", "0xAA", "155975 kHz"}},
        {14, {"14", "Password[1..2]", "0x00", "digits \"00\""}},
        {15, {"15", "SquelchLevel", "0x03", "squelch 3"}},
        {18, {"18", "TxToneMask", "0x0A", "send 2100 РЕМ, 1000 ЛОК"}},
        {21, {"21", "RxToneMask", "0x09", "receive 2100 РЕМ, 700 ДНЦ"}},
        {22, {"22", "ChannelCount", "0x06", "6 channels"}},
        {23, {"23", "ChecksumA", "0x33", "checksum ok"}},
        {24, {"24", "FixedBytes[1]", "0x0A", "fixed 10"}},
        {28, {"28", "TxCallDuration", "0x06", "call 3.0 s"}},
        {29, {"29", "ChecksumB", "0x00", "checksum wrong, expected 0x7E"}},
        {30, {"30", "Band", "0x00", "HF (КХ)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.offset);
        const QStringList columns = Columns(lines[header + 1 + row.offset]);
        EXPECT_EQ(columns, QStringList(row.columns.begin(), row.columns.end()))
            << S(columns.join(" | "));
    }
}

TEST_F(ShowTest, BytesExplainsValuesTheSheetWouldNotTake) {
    auto bytes = kWorkedExample;
    // 255 steps of 25 kHz are 6375, so the tool has to print 151725 + 6375 = 158100 and say that
    // it is too high.
    bytes[0] = 0xFF;   // above the frequencies the sheet accepts
    // The high nibble 3 is kept and C reads as 1, giving "31". Byte 12 holds the password's last
    // two digits, hence 000031 on the sheet, while byte 14 holds the first two.
    bytes[12] = 0x3C;  // a nibble that is no decimal digit
    bytes[15] = 9;     // squelch above 7
    bytes[18] = 0xF0;  // only bits the station ignores
    bytes[19] = 0;     // no ОК
    bytes[25] = 0;
    bytes[30] = 7;
    const ToolRun run = RunTool({"show", "--bytes", File("odd.dat", bytes)});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.out.split('\n');
    const qsizetype header = lines.indexOf(QRegularExpression("^Offset +Field +Hex +Meaning$"));
    ASSERT_GE(header, 0);
    ASSERT_GE(lines.size(), header + 32);
    // The fourth column of the row for `offset`. value() yields an empty string when the row has
    // fewer columns, so a malformed row fails its comparison instead of stopping the program.
    const auto meaning = [&](int offset) {
        return S(Columns(lines[header + 1 + offset]).value(3));
    };
    EXPECT_EQ(meaning(0), "158100 kHz (above 155975)");
    EXPECT_EQ(meaning(12), "digits \"31\" (not BCD: a nibble above 9 reads as 1)");
    EXPECT_EQ(meaning(15), "squelch 9 (above 7)");
    EXPECT_EQ(meaning(18), "send none; bits 0xF0 ignored");
    EXPECT_EQ(meaning(19), "no ОК");
    EXPECT_EQ(meaning(25), "fixed, expected 20 (0x14)");
    EXPECT_EQ(meaning(30), "HF (КХ): any value but 1");
    // The sheet above shows these as loading does.
    EXPECT_TRUE(run.out.contains("  КАНАЛ 1   158100 кГц  151725 кГц\n"));
    EXPECT_TRUE(run.out.contains(QRegularExpression("\n  ПАРОЛЬ +000031\n")));
}

TEST_F(ShowTest, FileFailuresGoToStandardErrorWithTheWindowsTexts) {
    const QString folder = dir_.filePath("folder.dat");
    QDir().mkdir(folder);
    // A missing file in an existing folder and a file in a missing folder have different messages.
    // The 30-byte file is one byte short of a full record.
    const struct {
        const char* name;
        QString path;
        const char* message;
    } cases[] = {
        {"missing file", dir_.filePath("missing.dat"), "File not found."},
        {"missing folder", dir_.filePath("nowhere/x.dat"), "Invalid filename."},
        {"folder as the file", folder, "File access denied."},
        {"30 bytes", File("short.dat", {kWorkedExample.begin(), kWorkedExample.end() - 1}),
         "Read beyond end of file."},
        {"empty file", File("empty.dat", {}), "Read beyond end of file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool({"show", "--bytes", c.path});
        EXPECT_EQ(run.exitCode, 1);
        // Nothing may reach standard output on a failure, not even the beginning of a sheet from
        // the short file.
        EXPECT_EQ(S(run.out), "");
        EXPECT_EQ(S(run.err), S("de4tool show: " + c.path + ": " + c.message + "\n"));
    }
}

TEST_F(ShowTest, WrongCommandLineIsStatusTwoAndHelpSaysWhatItDoes) {
    // The file is a good one, so the only thing wrong in the cases that use it is the number of
    // files or the option.
    const QString file = File("example.dat", kWorkedExample);
    const struct {
        const char* name;
        QStringList args;
    } wrong[] = {
        {"no file", {"show"}},
        {"two files", {"show", file, file}},
        {"unknown option", {"show", "--bites", file}},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(c.args);
        // Status 2 marks a wrong command line, as against 1 for a file that cannot be read.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(S(run.out), "");
        EXPECT_TRUE(run.err.startsWith("de4tool show: ")) << S(run.err);
        EXPECT_TRUE(run.err.contains("Usage: de4tool show [--bytes] [--json] FILE.dat"))
            << S(run.err);
    }

    // Help that was asked for is a success and goes to standard output, while the usage text after
    // a mistake goes to standard error.
    const ToolRun help = RunTool({"show", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: de4tool show [--bytes] [--json] FILE.dat\n"))
        << S(help.out);
    EXPECT_TRUE(help.out.contains("Prints the parameter sheet"));
    EXPECT_TRUE(help.out.contains("--bytes"));

    const ToolRun overview = RunTool({"--help"});
    EXPECT_TRUE(overview.out.contains(QRegularExpression("\n  show +print the parameter sheet")))
        << S(overview.out);
}

}  // namespace
}  // namespace de4

// What the table commands refuse before they touch anything: a plan or a table that
// cannot be read right (another separator, a short row, an encoding that is not read, a
// label with a control character), a --label with one, and an output that is one of the
// command's own inputs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "sheet/SheetTesting.h"
#include "tool/RecordsFixture.h"

namespace de4 {
namespace {

using namespace test;
using namespace std::string_literals;

// "пост-1" in Windows-1251.
const QByteArray kPost1Cp1251 = "\xEF\xEE\xF1\xF2-1";

struct BadTable {
    const char* name;
    QByteArray text;
    const char* error;  // what both commands print, after "<table>: "
    bool import;        // `import --row 1` refuses it too (a fleet's check of the labels does not
                        // apply to it)
};

class BadTables : public RecordsTest, public ::testing::WithParamInterface<BadTable> {};

TEST_P(BadTables, TouchNoStationAndWriteNoFile) {
    const BadTable& table = GetParam();
    WriteAll(Path("plan.csv"), table.text);
    const QString station = StartStation(sample_);
    const QString error = Path("plan.csv") + ": " + QString::fromUtf8(table.error);

    const ToolRun fleet = RunTool({"fleet", Path("plan.csv"), "--port", station, "--wait"});
    EXPECT_EQ(fleet.exitCode, 1);
    EXPECT_TRUE(fleet.err.contains(error)) << S(error) << "\n" << S(fleet.err);
    EXPECT_FALSE(fleet.out.contains("connect the station")) << S(fleet.out);
    EXPECT_EQ(ReadAll(Path("memory.dat")), sample_);
    EXPECT_TRUE(JournalLines().empty()) << "not even a read-out";

    if (table.import) {
        const ToolRun import =
            RunTool({"import", Path("plan.csv"), "--row", "1", "-o", Path("out.dat")});
        EXPECT_EQ(import.exitCode, 1);
        EXPECT_TRUE(import.err.contains(error)) << S(error) << "\n" << S(import.err);
        EXPECT_FALSE(QFile::exists(Path("out.dat")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plans, BadTables,
    ::testing::Values(
        BadTable{"OtherSeparator", "label,password,ok_number\r\npost-1;310101;1\r\n",
                 "line 2: the row has 1 cell, the header names 3; its cell 1 holds ';', but "
                 "this table's cells are separated by ','",
                 true},
        BadTable{"ShortRow", "label;squelch;power\r\npost-1;3\r\npost-2;3;4\r\n",
                 "line 2: the row has 2 cells, the header names 3", true},
        BadTable{"Utf16", QByteArray::fromStdString("\xFF\xFEl\0a\0b\0e\0l\0\r\0\n\0p\0\r\0\n\0"s),
                 "line 1: the table is UTF-16; save it as CSV UTF-8", true},
        BadTable{"Utf16WithoutBom", QByteArray::fromStdString("l\0a\0b\0e\0l\0\n\0p\0\n\0"s),
                 "line 1: the table is UTF-16 without a byte-order mark; save it as CSV UTF-8",
                 true},
        BadTable{"CarriageReturnsOnly", "label,squelch\rpost-1,3\rpost-2,4\r",
                 "line 1: the lines end in a carriage return alone (CR, as old Mac programs save "
                 "CSV); save it as CSV UTF-8",
                 true},
        BadTable{"NeitherUtf8NorWindows1251", "label\r\n\xEF\xEE\xF1\xF2\x98\r\n",
                 "line 2: the line is neither UTF-8 nor Windows-1251; save it as CSV UTF-8", true},
        BadTable{"LineBreakInALabel", "label,squelch\r\n\"post\r\n1\",3\r\n",
                 "line 2, column 1 (label): a label may not hold a control character", false},
        BadTable{"EscapeInALabel", "label,squelch\r\n\"post-1\x1b[2J\",3\r\n",
                 "line 2, column 1 (label): a label may not hold a control character", false},
        BadTable{"DuplicateAfterDecoding",
                 "label;squelch\r\n" + kPost1Cp1251 + ";1\r\n" + kPost1Cp1251 + ";2\r\n",
                 "line 3, column 1 (label): 'пост-1' is the label of line 2 already", false}),
    test::RowName());

// ---- --label with a control character. ----

struct LabelOption {
    const char* name;
    std::function<QStringList(const QString& station, const QString& dir)> args;
};

class ControlCharacterLabel : public RecordsTest,
                              public ::testing::WithParamInterface<LabelOption> {};

TEST_P(ControlCharacterLabel, IsACommandLineError) {
    const QString station = StartStation(sample_);
    WriteAll(Path("plan.csv"), "label,squelch\r\npost-1,3\r\n");
    for (const QString label :
         {"post\n1  ok  =", "post\t1", "post\x1b[31m1", "post\u20281", "post\x7f"}) {
        const ToolRun run =
            RunTool(GetParam().args(station, dir_.path() + "/") << "--label" << label);
        EXPECT_EQ(run.exitCode, 2) << S(label);
        EXPECT_TRUE(
            run.err.contains("--label: a label may not hold a control character (a line break, a "
                             "tab, a NUL, ...)"))
            << S(run.err);
    }
    EXPECT_EQ(ReadAll(Path("memory.dat")), sample_);
    EXPECT_TRUE(JournalLines().empty());
    EXPECT_FALSE(QFile::exists(Path("out.dat")));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ControlCharacterLabel,
    ::testing::Values(
        LabelOption{"Program",
                    [](const QString& station, const QString&) {
                        return QStringList{"program", kSample, "--port", station};
                    }},
        LabelOption{"Read",
                    [](const QString& station, const QString& dir) {
                        return QStringList{"read", "--port", station, "-o", dir + "out.dat"};
                    }},
        LabelOption{"Import",
                    [](const QString&, const QString& dir) {
                        return QStringList{"import", dir + "plan.csv", "-o", dir + "out.dat"};
                    }}),
    test::RowName());

// ---- An output that is one of the inputs. ----

struct OwnInput {
    const char* name;
    // Makes the files in `dir` and returns the command line.
    std::function<QStringList(const QString& dir)> prepare;
    const char* error;
    const char* kept;  // the input that must stay as it was
    bool journal;      // DE4_JOURNAL names it (the fleet's journal)
};

class OutputIsAnInput : public RecordsTest, public ::testing::WithParamInterface<OwnInput> {};

TEST_P(OutputIsAnInput, IsRefusedAndTheInputStaysAsItWas) {
    const OwnInput& c = GetParam();
    WriteAll(Path("a.dat"), sample_);
    WriteAll(Path("b.dat"), sample_);
    WriteAll(Path("plan.csv"), "label,squelch\r\npost-1,3\r\n");
    const QStringList args = c.prepare(dir_.path() + "/");
    const QString kept = Path(QString::fromUtf8(c.kept));
    const QByteArray before = ReadAll(kept);
    if (c.journal) {
        qputenv("DE4_JOURNAL", QFile::encodeName(Path("journal-link")));
    }
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.exitCode, 1) << S(run.out);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.error))) << S(run.err);
    EXPECT_EQ(ReadAll(kept), before);
    EXPECT_FALSE(run.out.contains("connect the station")) << S(run.out);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, OutputIsAnInput,
    ::testing::Values(
        OwnInput{"ExportOverItsFile",
                 [](const QString& dir) {
                     return QStringList{"export", dir + "a.dat", "-o", dir + "a.dat"};
                 },
                 "a.dat: is also a file to export", "a.dat", false},
        OwnInput{
            "ExportOverAHardLinkOfItsSecondFile",
            [](const QString& dir) {
                EXPECT_EQ(::link(QFile::encodeName(dir + "b.dat").constData(),
                                 QFile::encodeName(dir + "b.csv").constData()),
                          0);
                return QStringList{"export", dir + "a.dat", dir + "b.dat", "-o", dir + "b.csv"};
            },
            "b.csv: is also a file to export", "b.dat", false},
        OwnInput{"ExportThroughALink",
                 [](const QString& dir) {
                     QFile::link(dir + "a.dat", dir + "out.csv");
                     return QStringList{"export", dir + "a.dat", "-o", dir + "out.csv"};
                 },
                 "is also a file to export", "a.dat", false},
        OwnInput{"ImportOverItsTable",
                 [](const QString& dir) {
                     return QStringList{"import", dir + "plan.csv",  "--row", "1",
                                        "-o",     dir + "./plan.csv"};
                 },
                 "plan.csv: is the table itself", "plan.csv", false},
        OwnInput{"FleetJournalIsThePlan",
                 [](const QString& dir) {
                     QFile::link(dir + "plan.csv", dir + "journal-link");
                     return QStringList{"fleet", dir + "plan.csv", "--port", dir + "station"};
                 },
                 "plan.csv: is the journal", "plan.csv", true},
        OwnInput{"FleetJournalIsTheBase",
                 [](const QString& dir) {
                     QFile::link(dir + "a.dat", dir + "journal-link");
                     return QStringList{"fleet",         dir + "plan.csv", "--port",
                                        dir + "station", "--base",         dir + "a.dat"};
                 },
                 "a.dat: is the journal", "a.dat", true}),
    test::RowName());

}  // namespace
}  // namespace de4

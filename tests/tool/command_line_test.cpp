// What every de4tool command does with its command line and its output: names that are
// no valid UTF-8 reach the file system as their bytes, an option that takes a value is
// given once, and output that cannot be written is an error.
#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "files/ParamFile.h"
#include "station/StationServer.h"
#include "station/VirtualStation.h"
#include "support/StationProcess.h"
#include "tool/ToolProcess.h"

namespace de4 {
namespace {

using test::FileText;
using test::RawRun;
using test::RunToolRaw;
using Bytes = std::vector<std::uint8_t>;

const std::string kTool = DE4_BIN_DIR "/de4tool";
const std::string kSample = DE4_SOURCE_DIR "/examples/sample.dat";

// A name in the Windows Cyrillic code page ("Привіт"): no valid UTF-8.
const std::string kCp1251 = "\xCF\xF0\xE8\xE2\xB3\xF2";

Bytes Content(const std::string& path) {
    const std::string text = FileText(path);
    return Bytes(text.begin(), text.end());
}

void Put(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A folder of the test's own, removed with what is in it (Qt's temporary folder cannot:
// Qt does not see names that are no valid UTF-8).
class ToolCommandLine : public ::testing::Test {
  protected:
    ToolCommandLine() {
        std::string pattern = (std::filesystem::temp_directory_path() / "de4cli-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    ~ToolCommandLine() override { std::filesystem::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    RawRun Run(const std::vector<std::string>& args, const std::string& out = {}) {
        return RunToolRaw(args, out.empty() ? Path("stdout") : out, Path("stderr"));
    }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            names.insert(entry.path().filename().string());
        }
        names.erase("stdout");
        names.erase("stderr");
        return names;
    }

    std::string dir_;
};

TEST_F(ToolCommandLine, ShowFindsAFileWhoseNameIsNoValidText) {
    const std::string file = Path(kCp1251 + ".dat");
    Put(file, Content(kSample));
    const RawRun shown = Run({"show", file});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out, Run({"show", kSample}).out);

    const std::string missing = Path(kCp1251 + "-missing.dat");
    const RawRun failed = Run({"show", missing});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "de4tool show: " + missing + ": File not found.\n")
        << "the name as it was given";
}

TEST_F(ToolCommandLine, DiffReadsAndNamesFilesWhoseNamesAreNoValidText) {
    const std::string file = Path(kCp1251 + ".dat");
    Put(file, Content(kSample));
    const RawRun same = Run({"diff", file, kSample});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "A: " + file + "\nB: " + kSample + "\nIdentical.\n");

    const std::string missing = Path(kCp1251 + "-missing.dat");
    const RawRun failed = Run({"diff", kSample, missing});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.err, "de4tool diff: " + missing + ": File not found.\n")
        << "the name as it was given";
}

// Every file name the link commands and the station take, in the code page: the station's
// link and memory, the file programmed, the backup and the file read into. The commands
// reach the station through a link of the test's to the station's: the serial port layer
// takes its device as text.
TEST_F(ToolCommandLine, EveryFileAndDeviceNameReachesTheFileSystemAsItsBytes) {
    const std::string link = Path(kCp1251 + "-link");
    const std::string memory = Path(kCp1251 + "-memory.dat");
    const std::string sheet = Path(kCp1251 + "-sheet.dat");
    const std::string backup = Path(kCp1251 + "-backup.dat");
    const std::string read = Path(kCp1251 + "-read.dat");
    // The station holds an empty sheet, which the sample is not.
    const TParamImage empty = EmptySheetImage();
    Bytes before(empty.bytes.begin(), empty.bytes.end());
    before.push_back(kBandByteVHF);
    Put(memory, before);
    Put(sheet, Content(kSample));

    test::StationProcess station;
    std::string error;
    ASSERT_TRUE(station.Start(kTool, link, {"--memory", memory}, Path("station.log"), error))
        << error;
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    const std::string port = Path("port");
    std::filesystem::create_symlink(link, port);
    const RawRun programmed = Run({"program", sheet, "--port", port, "--backup", backup});
    EXPECT_EQ(programmed.exitCode, 0) << programmed.out << programmed.err;
    const RawRun readOut = Run({"read", "--port", port, "-o", read});
    EXPECT_EQ(readOut.exitCode, 0) << readOut.out << readOut.err;
    station.Stop();

    EXPECT_EQ(Content(backup), before);
    EXPECT_EQ(Content(read), Content(memory));
    EXPECT_EQ(Content(memory).size(), kRecordSize);
    EXPECT_NE(Content(memory), before) << "the station's memory file took the programming";
    EXPECT_EQ(Names(), (std::set<std::string>{"station.log", "port", kCp1251 + "-memory.dat",
                                              kCp1251 + "-sheet.dat", kCp1251 + "-backup.dat",
                                              kCp1251 + "-read.dat"}))
        << "no other name was made, and the station removed its link";
}

TEST_F(ToolCommandLine, AnOptionWithAValueGivenTwiceIsAUsageError) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } rows[] = {
        {"program --port", {"program", kSample, "--port", "a", "--port", "b"}, "--port"},
        {"program --backup",
         {"program", kSample, "--port", "a", "--backup", "x", "--backup=y"},
         "--backup"},
        {"program --band",
         {"program", kSample, "--port", "a", "--backup", "x", "--band", "hf", "--band", "vhf"},
         "--band"},
        {"read -o", {"read", "--port", "a", "-o", "x", "-o", "y"}, "-o"},
        {"read -o and --output", {"read", "--port", "a", "-o", "x", "--output", "y"}, "-o"},
        {"read --port", {"read", "--port", "a", "--port", "b", "-o", "x"}, "--port"},
        {"read --band",
         {"read", "--port", "a", "-o", "x", "--band", "hf", "--band", "hf"},
         "--band"},
        {"simulate --link", {"simulate", "--link", "a", "--link", "b"}, "--link"},
        {"simulate --memory",
         {"simulate", "--link", "a", "--memory", "x", "--memory=y"},
         "--memory"},
        {"simulate --fault",
         {"simulate", "--link", "a", "--fault", "silent", "--fault", "wrong-echo"},
         "--fault"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The names stand for paths in the test's folder, so that a station that should not
        // have started leaves its link there; it is not waited for long.
        std::vector<std::string> args = row.args;
        for (std::string& a : args) {
            if (a.size() == 1) {
                a = Path(a);
            }
        }
        const RawRun run = RunToolRaw(args, Path("stdout"), Path("stderr"), 5000);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(std::string(row.message) + " given more than once"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(Names(), std::set<std::string>{}) << "nothing was started or written";
}

// A wrong command line of a command given --json is answered with a JSON object on
// standard output too, beside the usage on standard error, and the status 2: a script
// that reads the object learns what was wrong.
struct JsonUsageCase {
    const char* name;
    QStringList args;
    const char* command;
    const char* message;  // a part of the object's "message"
};

void PrintTo(const JsonUsageCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonUsage : public ::testing::TestWithParam<JsonUsageCase> {};

TEST_P(JsonUsage, IsAJsonObjectOnStandardOutput) {
    const JsonUsageCase& c = GetParam();
    const test::ToolRun run = test::RunTool(c.args, 5000);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    QJsonParseError error{};
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    EXPECT_EQ(o.value("command").toString(), c.command);
    EXPECT_FALSE(o.value("ok").toBool(true));
    EXPECT_EQ(o.value("failure").toString(), "usage");
    EXPECT_TRUE(o.value("message").toString().contains(c.message)) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("Usage: de4tool " + QString(c.command))) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    All, JsonUsage,
    ::testing::Values(
        JsonUsageCase{"ShowWithoutFile", {"show", "--json"}, "show", "no file given"},
        JsonUsageCase{"ShowUnknownOption",
                      {"show", "--json", "--bites", QString::fromStdString(kSample)},
                      "show",
                      "bites"},
        JsonUsageCase{"ProgramWithoutPort",
                      {"program", QString::fromStdString(kSample), "--json"},
                      "program",
                      "--port DEVICE is needed"},
        JsonUsageCase{"ReadWithAnotherBand",
                      {"read", "--json", "--port", "x", "-o", "y", "--band", "uhf"},
                      "read",
                      "--band is vhf or hf, not 'uhf'"},
        JsonUsageCase{"DiffWithOneRecord", {"diff", "--json", "a.dat"}, "diff", "two records"},
        JsonUsageCase{"DoctorWithAnEmptyPort",
                      {"doctor", "--json", "--port", ""},
                      "doctor",
                      "--port needs a value"},
        JsonUsageCase{"PortsWithAnArgument", {"ports", "--json", "extra"}, "ports", "extra"},
        JsonUsageCase{"JournalWithAWrongDate",
                      {"journal", "--json", "--since", "yesterday"},
                      "journal",
                      "yesterday"},
        JsonUsageCase{"AValueForJson", {"show", "--json=yes", "a.dat"}, "show", "json"},
        JsonUsageCase{"ACommandWithoutJson", {"simulate", "--json"}, "simulate", "json"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(JsonUsage, WithoutJsonStandardOutputStaysEmpty) {
    for (const QStringList& args : {QStringList{"show"}, QStringList{"read", "--port", "x"},
                                    QStringList{"show", "--", "--json"}}) {
        const test::ToolRun run = test::RunTool(args, 5000);
        EXPECT_NE(run.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_EQ(run.out.toStdString(), "") << args.join(' ').toStdString();
    }
}

// The rows of "Exit status:" at the end of a help: the statuses right-aligned, each
// meaning in one column, so that the manual page makes a tagged paragraph of every row.
std::vector<std::string> ExitStatusRows(const QString& help) {
    const qsizetype start = help.lastIndexOf(QStringLiteral("\nExit status:\n"));
    if (start < 0) {
        return {};
    }
    std::vector<std::string> rows;
    for (const QString& line : help.mid(start + 14).split('\n', Qt::SkipEmptyParts)) {
        rows.push_back(line.toStdString());
    }
    return rows;
}

TEST(ToolHelp, EveryCommandEndsItsHelpWithItsExitStatusesInColumns) {
    const test::ToolRun top = test::RunTool({"--help"});
    ASSERT_EQ(top.exitCode, 0);
    const QRegularExpression listed(QStringLiteral("^  ([a-z]+)  +\\S"));
    QStringList commands;
    for (const QString& line : top.out.split('\n')) {
        if (const QRegularExpressionMatch m = listed.match(line); m.hasMatch()) {
            commands << m.captured(1);
        }
    }
    EXPECT_TRUE(commands.contains("simulate") && commands.contains("diff"))
        << top.out.toStdString();
    const QRegularExpression row(QStringLiteral("^ ( \\d|\\d\\d|  )  \\S.*$"));
    for (const QString& command : QStringList{QString()} + commands) {
        SCOPED_TRACE(command.toStdString());
        const test::ToolRun help =
            command.isEmpty() ? top : test::RunTool({command, QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0);
        const std::vector<std::string> rows = ExitStatusRows(help.out);
        ASSERT_GE(rows.size(), 4u) << help.out.toStdString();
        EXPECT_EQ(rows.front(), "  0  " + std::string(command == "diff" ? "A and B are identical"
                                                                        : "the job succeeded"));
        for (const std::string& r : rows) {
            if (r.rfind("Exit status 1 means", 0) == 0) {
                continue;  // doctor's note after the table
            }
            EXPECT_TRUE(row.match(QString::fromStdString(r)).hasMatch()) << r;
        }
        EXPECT_NE(std::find(rows.begin(), rows.end(),
                            " 74  what it printed could not be written (standard output)"),
                  rows.end());
    }
}

TEST(ToolHelp, SimulateListsEachFaultOnARowOfItsOwn) {
    const test::ToolRun help = test::RunTool({"simulate", "--help"});
    ASSERT_EQ(help.exitCode, 0);
    const QStringList lines = help.out.split('\n');
    for (const StationFaultName& f : kStationFaults) {
        const QString name = QString::fromUtf8(f.name.data(), f.name.size());
        const QString meaning = QString::fromUtf8(f.meaning.data(), f.meaning.size());
        const QRegularExpression line("^  " + QRegularExpression::escape(name) + "  +" +
                                      QRegularExpression::escape(meaning) + "$");
        EXPECT_GE(lines.indexOf(line), 0) << name.toStdString() << " in\n"
                                          << help.out.toStdString();
    }
}

TEST_F(ToolCommandLine, OutputThatCannotBeWrittenIsAnIoError) {
    const struct {
        const char* name;
        std::vector<std::string> args;
    } rows[] = {
        {"show", {"show", kSample}},
        {"show --bytes", {"show", "--bytes", kSample}},
        {"--help", {"--help"}},
        {"program --help", {"program", "--help"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const RawRun run = Run(row.args, "/dev/full");
        EXPECT_EQ(run.exitCode, 74);
        EXPECT_NE(run.err.find("de4tool: standard output could not be written"), std::string::npos)
            << run.err;
    }
    // The same commands with somewhere to write succeed.
    EXPECT_EQ(Run({"show", kSample}).exitCode, 0);
}

}  // namespace
}  // namespace de4

// The folders of src/ are layers: each may include only the folders its row of kLayers
// names (and its own), only the rows that say so may include Qt, and only those may
// include the system's own headers (the core and the commands are the same on every
// system: what they need of it they are handed). A new folder gets a row before any of
// its files may include anything. (The build also refuses a Qt library on the link line
// of the Qt-free libraries.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/SheetTesting.h"

namespace de4 {
namespace {

namespace fs = std::filesystem;

// Reads the source tree as text and holds its #include lines to a table of permitted uses, without
// compiling anything. One group of functions takes a single line apart, ScanLayers applies them to
// each file under a folder that has a row, and TableCycles looks at the table alone. These parts
// are tried on made-up lines, trees and tables, and then the real table and the real sources are
// put through them. A change to the rules therefore goes into the table, and a change to how
// includes are recognised needs a row in the example tables.
struct Layer {
    const char* folder;
    std::vector<std::string> uses;  // "core" stands for text, sheet, image, link and files
    bool qt;
    // A row that leaves this out may use the system, so the core folders and commands have to
    // write the false themselves.
    bool system = true;  // may include the system's headers (<unistd.h>, <filesystem>, ...)
};

// The uses are direct and not inherited: link may include image, and image may include sheet, but
// link may not include sheet. The vector is built once and lives until the program ends, so
// pointers to its rows stay valid.
const std::vector<Layer>& Layers() {
    static const std::vector<Layer> layers = {
        {"text", {}, false, false},
        {"sheet", {"text"}, false, false},
        {"image", {"sheet", "text"}, false, false},
        {"link", {"image", "text"}, false, false},
        {"files", {"image", "sheet", "text"}, false, false},
        {"commands", {"core"}, false, false},
        {"csv", {"core", "commands"}, false},
        {"station", {"core", "commands"}, false},
        {"platform", {"core"}, true},
        {"journal", {"core", "commands", "platform"}, true},
        {"card", {"core", "commands", "journal", "platform"}, true},
        {"ui", {"core", "commands", "csv", "journal", "platform", "card"}, true},
        {"tool", {"core", "commands", "csv", "journal", "platform", "station", "card"}, true},
    };
    return layers;
}

// Turns a row's short form into real folder names, so {"core", "commands"} becomes six names. A
// row's own folder is not added; ScanLayers allows that separately.
std::set<std::string> Expanded(const std::vector<std::string>& uses) {
    std::set<std::string> out;
    for (const std::string& u : uses) {
        if (u == "core") {
            out.insert({"text", "sheet", "image", "link", "files"});
        } else {
            out.insert(u);
        }
    }
    return out;
}

// The header an #include line names, or "" when the line is no #include.
std::string IncludedHeader(std::string_view line) {
    // Works on the enclosing function's own view and moves its start forward. The text itself is
    // not changed.
    const auto skipBlanks = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
    };
    skipBlanks();
    if (!line.starts_with('#')) {
        return "";
    }
    line.remove_prefix(1);
    skipBlanks();
    if (!line.starts_with("include")) {
        return "";
    }
    line.remove_prefix(7);
    skipBlanks();
    // The empty test must come first, as front() may not be called on an empty view. An include
    // through a macro, or a word such as include_next, has neither opening mark at this point and
    // counts as no include.
    if (line.empty() || (line.front() != '<' && line.front() != '"')) {
        return "";
    }
    const char close = line.front() == '<' ? '>' : '"';
    line.remove_prefix(1);
    const std::size_t end = line.find(close);
    // A name without its closing mark is not taken as a header.
    return end == std::string_view::npos ? "" : std::string(line.substr(0, end));
}

// A Qt header as an #include names it: <QString>, <QtCore/QString>, <QtGlobal>,
// <qglobal.h>, <QtSerialPort/qserialport.h>. Our own "platform/QtSerialDevice.h" is none.
bool IncludesQt(std::string_view line) {
    // For a line that is no include the header is empty, and each test below then says no.
    const std::string header = IncludedHeader(line);
    const bool inPath = header.find('/') != std::string::npos;
    // Needs both signs: the slash alone would catch our own folders, and Qt alone would catch a
    // file such as QtFileAccess.h.
    if (header.starts_with("Qt") && inPath) {
        return true;  // a module folder
    }
    if (inPath) {
        return false;
    }
    if (header.starts_with('Q') && header.find('.') == std::string::npos) {
        return true;  // a class header
    }
    // The ending keeps out <queue>, and the list of characters keeps out names with a capital
    // letter in them.
    return header.starts_with('q') && header.ends_with(".h") &&
           header.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_.") == std::string::npos;
}

// A header of the system's rather than of the language: POSIX's and Windows's, and the
// standard library's ways to the file system, threads and processes' signals.
bool IncludesSystem(std::string_view line) {
    const std::string header = IncludedHeader(line);
    static const std::set<std::string> kSystem = {
        "unistd.h",  "fcntl.h",  "poll.h",  "signal.h", "termios.h",  "spawn.h",
        "pthread.h", "dirent.h", "grp.h",   "pwd.h",    "dlfcn.h",    "windows.h",
        "io.h",      "direct.h", "csignal", "thread",   "filesystem", "fstream"};
    // The two folders are matched by prefix, so that <sys/stat.h> needs no entry; the other
    // headers must match in full.
    return header.starts_with("sys/") || header.starts_with("linux/") || kSystem.count(header) != 0;
}

struct QtRow {
    const char* name;
    const char* line;
    bool qt;
};

class QtHeaders : public ::testing::TestWithParam<QtRow> {};

TEST_P(QtHeaders, AreKnownHoweverTheyAreWritten) {
    EXPECT_EQ(IncludesQt(GetParam().line), GetParam().qt) << GetParam().line;
}

// The rows that expect false are the near misses: a standard header starting with q, our own files
// with Qt in their names, and a comment and a macro that mention Qt without including it.
INSTANTIATE_TEST_SUITE_P(
    Lines, QtHeaders,
    ::testing::Values(QtRow{"ClassHeader", "#include <QString>", true},
                      QtRow{"ModuleFolder", "#include <QtCore/QString>", true},
                      QtRow{"BlanksAroundTheHash", "  #  include <QSerialPort>", true},
                      QtRow{"GlobalHeader", "#include <QtGlobal>", true},
                      QtRow{"LowerCaseHeader", "#include <qglobal.h>", true},
                      QtRow{"LowerCaseInQuotes", "#include \"qstring.h\"", true},
                      QtRow{"ModuleLowerCase", "#include <QtSerialPort/qserialport.h>", true},
                      QtRow{"ClassInQuotes", "#include \"QFile\"", true},
                      QtRow{"OurQtAdapter", "#include \"platform/QtSerialDevice.h\"", false},
                      QtRow{"OurHeaderOfNoFolder", "#include \"QtFileAccess.h\"", false},
                      QtRow{"Standard", "#include <string>", false},
                      QtRow{"StandardStartingWithQ", "#include <queue>", false},
                      QtRow{"OurFolder", "#include \"sheet/ParamSheet.h\"", false},
                      QtRow{"Comment", "// the adapter wraps QSerialPort", false},
                      QtRow{"Define", "#define QT_INCLUDE <QString>", false}),
    test::RowName());

// Our folder an include names ("image" for "image/Codec.h"); "" for any other header.
std::string IncludedFolder(std::string_view line, const std::set<std::string>& folders) {
    // The part before the first slash is the folder, so a file deeper down still counts as its top
    // folder. Requiring a known folder keeps <sys/stat.h> from being taken for one of ours.
    const std::string header = IncludedHeader(line);
    const std::size_t slash = header.find('/');
    if (slash == std::string::npos) {
        return "";
    }
    const std::string folder = header.substr(0, slash);
    return folders.count(folder) != 0 ? folder : "";
}

// The count goes along with the result because an empty list of offenders means nothing if no file
// was read.
struct Scan {
    int filesRead = 0;
    std::vector<std::string> offenders;  // sorted
};

// Every file of every folder of `src`, held to its row of `layers`.
Scan ScanLayers(const fs::path& src, const std::vector<Layer>& layers) {
    // The pointers refer to the caller's table and are used only during this call.
    std::map<std::string, const Layer*> rows;
    std::set<std::string> folders;
    for (const Layer& layer : layers) {
        rows[layer.folder] = &layer;
        folders.insert(layer.folder);
    }
    Scan scan;
    for (const fs::directory_entry& top : fs::directory_iterator(src)) {
        // Files lying directly in src belong to no layer and are passed over.
        if (!top.is_directory()) {
            continue;
        }
        const std::string folder = top.path().filename().string();
        const auto row = rows.find(folder);
        // The folder is reported once and its files are neither read nor counted, as there is no
        // row to hold them to.
        if (row == rows.end()) {
            scan.offenders.push_back(folder + ": a folder with no row in the layer table");
            continue;
        }
        const std::set<std::string> allowed = Expanded(row->second->uses);
        // Goes down through all subfolders, and a file at any depth is held to the row of its top
        // folder.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path())) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::ifstream in(entry.path());
            ++scan.filesRead;
            std::string line;
            // The path is relative to src and written with forward slashes on every system, so
            // that the expected texts in the tests match.
            const std::string name = entry.path().lexically_relative(src).generic_string();
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string used = IncludedFolder(line, folders);
                const bool wrongFolder =
                    !used.empty() && used != folder && allowed.count(used) == 0;
                const bool wrongQt = !row->second->qt && IncludesQt(line);
                const bool wrongSystem = !row->second->system && IncludesSystem(line);
                // A line that breaks more than one rule is still listed once.
                if (wrongFolder || wrongQt || wrongSystem) {
                    scan.offenders.push_back(name + ":" + std::to_string(number) + ": " + line);
                }
            }
        }
    }
    std::sort(scan.offenders.begin(), scan.offenders.end());
    return scan;
}

// The path is relative to the made-up src, and offenders holds the exact entries the scan must
// return, empty when the include is allowed.
struct FixtureRow {
    const char* name;
    const char* file;
    const char* text;
    std::vector<std::string> offenders;
};

class LayerScan : public ::testing::TestWithParam<FixtureRow> {};

// A small tree that keeps the table, with one file added by the row.
TEST_P(LayerScan, FindsEveryIncludeOutsideTheTable) {
    // Each row has a folder named after it, so rows run at the same time do not disturb each
    // other. What an earlier, broken-off run left there is removed first.
    const fs::path src = fs::path(::testing::TempDir()) / "de4_layers" / GetParam().name / "src";
    fs::remove_all(src.parent_path());
    const auto write = [&src](const fs::path& file, const char* text) {
        fs::create_directories((src / file).parent_path());
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // the scan opens it.
        std::ofstream(src / file) << text;
    };
    write("image/Codec.cpp", "#include <string>\n#include \"sheet/ParamSheet.h\"\n");
    write("ui/MainForm.cpp", "#include <QWidget>\n#include \"commands/Commands.h\"\n");
    write("tool/main.cpp", "#include \"ProgramVersion.h\"\n#include \"station/Server.h\"\n");
    write(GetParam().file, GetParam().text);
    const Scan scan = ScanLayers(src, Layers());
    // Three files are always there. The fourth is the row's own, which goes uncounted when its
    // folder has no row.
    EXPECT_GE(scan.filesRead, 3);
    EXPECT_EQ(scan.offenders, GetParam().offenders);
    fs::remove_all(src.parent_path());
}

INSTANTIATE_TEST_SUITE_P(
    Trees, LayerScan,
    ::testing::Values(
        FixtureRow{"AnAllowedInclude", "link/Link.cpp", "#include \"image/ParamImage.h\"\n", {}},
        FixtureRow{"CoreIncludesAFolderAbove",
                   "link/Link.cpp",
                   "#include \"text/Text.h\"\n#include \"sheet/ParamSheet.h\"\n",
                   {"link/Link.cpp:2: #include \"sheet/ParamSheet.h\""}},
        FixtureRow{"CommandsIncludeTheJournal",
                   "commands/Commands.cpp",
                   "#include \"journal/Journal.h\"\n",
                   {"commands/Commands.cpp:1: #include \"journal/Journal.h\""}},
        FixtureRow{"DeepFileOfTheCoreIncludesQt",
                   "sheet/deep/Extra.h",
                   "#include <QtCore/qglobal.h>\n",
                   {"sheet/deep/Extra.h:1: #include <QtCore/qglobal.h>"}},
        FixtureRow{"TheCoreLooksAtAFile",
                   "files/Extra.cpp",
                   "#include <string>\n#include <sys/stat.h>\n",
                   {"files/Extra.cpp:2: #include <sys/stat.h>"}},
        FixtureRow{"TheCommandsUseTheFileSystem",
                   "commands/Extra.cpp",
                   "#include <filesystem>\n",
                   {"commands/Extra.cpp:1: #include <filesystem>"}},
        FixtureRow{"ThePlatformCallsTheSystem",
                   "platform/Calls_unix.cpp",
                   "#include <unistd.h>\n#include <filesystem>\n",
                   {}},
        FixtureRow{"CsvIncludesQt",
                   "csv/Csv.cpp",
                   "#include <QString>\n",
                   {"csv/Csv.cpp:1: #include <QString>"}},
        FixtureRow{"TheWindowIncludesTheTool",
                   "ui/Extra.cpp",
                   "#include \"tool/Command.h\"\n",
                   {"ui/Extra.cpp:1: #include \"tool/Command.h\""}},
        FixtureRow{"AFolderWithNoRow",
                   "report/Report.cpp",
                   "#include <string>\n",
                   {"report: a folder with no row in the layer table"}}),
    test::RowName());

// The pairs "a <-> b" of rows each of which reaches the other.
std::vector<std::string> TableCycles(const std::vector<Layer>& layers) {
    // Starts with what each row uses directly, then extends it until it holds whatever can be
    // reached through other rows. Two rows form a cycle when each is in the other's set.
    std::map<std::string, std::set<std::string>> reach;
    for (const Layer& layer : layers) {
        reach[layer.folder] = Expanded(layer.uses);
    }
    // One pass may miss a longer chain, so passes are repeated until one adds nothing. The sets
    // can only grow and the names are limited, so this comes to an end.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto& [folder, reached] : reach) {
            // Walks a copy because the loop adds to the set itself; names found in this pass are
            // followed in the next.
            for (const std::string& via : std::set<std::string>(reached)) {
                for (const std::string& next : reach[via]) {
                    // The insert stands before the || so that it is carried out even when grew is
                    // already true.
                    grew = reached.insert(next).second || grew;
                }
            }
        }
    }
    std::vector<std::string> cycles;
    for (const auto& [folder, reached] : reach) {
        for (const std::string& other : reached) {
            // The comparison of names lists each pair once, from its alphabetically first member.
            // Equality is let through so that a row that reaches itself is listed too.
            if (folder <= other && reach[other].count(folder) != 0) {
                cycles.push_back(folder + " <-> " + other);
            }
        }
    }
    return cycles;
}

// In the ring a, b, c each row reaches all three, itself included, which gives three pairs of a
// row with itself and three of different rows. The second table runs one way only and gives none.
TEST(LayerTable, FindsRowsThatReachEachOther) {
    EXPECT_EQ(TableCycles({{"a", {"b"}, false}, {"b", {"c"}, false}, {"c", {"a"}, false}}),
              (std::vector<std::string>{"a <-> a", "a <-> b", "a <-> c", "b <-> b", "b <-> c",
                                        "c <-> c"}));
    EXPECT_EQ(TableCycles({{"a", {"b"}, false}, {"b", {}, false}}), std::vector<std::string>{});
}

TEST(LayerTable, IsLayeredWithNoCycle) {
    EXPECT_EQ(TableCycles(Layers()), std::vector<std::string>{});
}

// The floor of 100 files makes the test fail if the path leads to a nearly empty tree, where a
// scan would find no offenders either.
TEST(LayerTable, EveryFolderOfTheSourcesKeepsItsRow) {
    const Scan scan = ScanLayers(fs::path(DE4_SOURCE_DIR) / "src", Layers());
    EXPECT_GE(scan.filesRead, 100) << "the scan did read the sources";
    EXPECT_EQ(scan.offenders, std::vector<std::string>{});
}

}  // namespace
}  // namespace de4

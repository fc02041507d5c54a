// The core (text, sheet, image, link, files) stays plain C++: no file in it includes a Qt
// header; the Qt adapters of the serial port and the files live in src/platform. (The build
// also refuses a Qt library on the core's link line.) And the core's folders are layers:
// none includes a folder that includes it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace de4 {
namespace {

namespace fs = std::filesystem;

// The header an #include line names, or "" when the line is no #include.
std::string IncludedHeader(std::string_view line) {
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
    if (line.empty() || (line.front() != '<' && line.front() != '"')) {
        return "";
    }
    const char close = line.front() == '<' ? '>' : '"';
    line.remove_prefix(1);
    const std::size_t end = line.find(close);
    return end == std::string_view::npos ? "" : std::string(line.substr(0, end));
}

// A Qt header as an #include names it: <QString>, <QtCore/QString>, <QtGlobal>,
// <qglobal.h>, <QtSerialPort/qserialport.h>. Our own "platform/QtSerialDevice.h" would be none.
bool IncludesQt(std::string_view line) {
    const std::string header = IncludedHeader(line);
    const bool inPath = header.find('/') != std::string::npos;
    if (header.starts_with("Qt") && inPath) {
        return true;  // a module folder
    }
    if (inPath) {
        return false;
    }
    if (header.starts_with('Q') && header.find('.') == std::string::npos) {
        return true;  // a class header
    }
    return header.starts_with('q') && header.ends_with(".h") &&
           header.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_.") == std::string::npos;
}

TEST(CoreIncludes, RecognisesQtHeaders) {
    const struct {
        const char* line;
        bool qt;
    } rows[] = {{"#include <QString>", true},
                {"#include <QtCore/QString>", true},
                {"  #  include <QSerialPort>", true},
                {"#include <QtGlobal>", true},
                {"#include <qglobal.h>", true},
                {"#include \"qstring.h\"", true},
                {"#include <QtSerialPort/qserialport.h>", true},
                {"#include \"QFile\"", true},
                {"#include \"platform/QtSerialDevice.h\"", false},
                {"#include \"QtFileAccess.h\"", false},
                {"#include <string>", false},
                {"#include <queue>", false},
                {"#include \"sheet/ParamSheet.h\"", false},
                {"// the adapter wraps QSerialPort", false},
                {"#define QT_INCLUDE <QString>", false}};
    for (const auto& r : rows) {
        EXPECT_EQ(IncludesQt(r.line), r.qt) << r.line;
    }
}

struct CoreScan {
    int filesRead = 0;
    std::vector<std::string> offenders;  // "folder/file:line: text"
};

// The folders of the core.
constexpr const char* kCoreFolders[] = {"text", "sheet", "image", "link", "files"};

// Reads every file under the core's folders and lists the lines that include a Qt header.
CoreScan ScanCore(const fs::path& src) {
    CoreScan scan;
    for (const char* folder : kCoreFolders) {
        if (!fs::exists(src / folder)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src / folder)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::ifstream in(entry.path());
            if (!in) {
                scan.offenders.push_back(entry.path().generic_string() + ": cannot be read");
                continue;
            }
            ++scan.filesRead;
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                if (IncludesQt(line)) {
                    scan.offenders.push_back(entry.path().lexically_relative(src).generic_string() +
                                             ":" + std::to_string(number) + ": " + line);
                }
            }
        }
    }
    return scan;
}

TEST(CoreIncludes, ScanFindsQtAnywhereInTheCore) {
    const fs::path src = fs::path(::testing::TempDir()) / "de4_core_scan" / "src";
    fs::remove_all(src.parent_path());
    const auto write = [&src](const fs::path& file, const char* text) {
        fs::create_directories((src / file).parent_path());
        std::ofstream(src / file) << text;
    };
    write("platform/QtSerialDevice.cpp", "#include <QSerialPort>\n");     // not core
    write("link/QtSerialDevice.cpp", "#include <QSerialPort>\n");         // not allowed
    write("image/Codec.cpp", "#include <string>\n#include <QString>\n");  // not allowed
    write("sheet/deep/Extra.h", "#include <QtCore/qglobal.h>\n");         // not allowed
    write("ui/Main.cpp", "#include <QWidget>\n");                         // not core

    const CoreScan scan = ScanCore(src);
    std::vector<std::string> offenders = scan.offenders;
    std::sort(offenders.begin(), offenders.end());
    EXPECT_EQ(offenders,
              (std::vector<std::string>{"image/Codec.cpp:2: #include <QString>",
                                        "link/QtSerialDevice.cpp:1: #include <QSerialPort>",
                                        "sheet/deep/Extra.h:1: #include <QtCore/qglobal.h>"}));
    fs::remove_all(src.parent_path());
}

TEST(CoreIncludes, NoFileOfTheCoreIncludesQt) {
    const CoreScan scan = ScanCore(fs::path(DE4_SOURCE_DIR) / "src");
    // The sheet and the image codec alone are six files: the scan did read the core.
    EXPECT_GE(scan.filesRead, 6);
    EXPECT_TRUE(scan.offenders.empty()) << ::testing::PrintToString(scan.offenders);
}

// The folder an include names ("image" for "image/Codec.h"), "" for a header of no folder.
std::string IncludedFolder(std::string_view line) {
    const std::string header = IncludedHeader(line);
    const std::size_t slash = header.find('/');
    return slash == std::string::npos ? "" : header.substr(0, slash);
}

// For each core folder, the other core folders its files include.
std::map<std::string, std::set<std::string>> CoreFolderIncludes(const fs::path& src) {
    const std::set<std::string> core(std::begin(kCoreFolders), std::end(kCoreFolders));
    std::map<std::string, std::set<std::string>> uses;
    for (const std::string& folder : core) {
        if (!fs::exists(src / folder)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src / folder)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                const std::string used = IncludedFolder(line);
                if (used != folder && core.count(used) != 0) {
                    uses[folder].insert(used);
                }
            }
        }
    }
    return uses;
}

// The pairs "a <-> b" of folders each of which includes the other, directly or through
// further folders.
std::vector<std::string> FolderCycles(const std::map<std::string, std::set<std::string>>& uses) {
    std::map<std::string, std::set<std::string>> reach = uses;
    for (bool grew = true; grew;) {
        grew = false;
        for (auto& [folder, reached] : reach) {
            for (const std::string& via : std::set<std::string>(reached)) {
                for (const std::string& next : reach[via]) {
                    grew = reached.insert(next).second || grew;
                }
            }
        }
    }
    std::vector<std::string> cycles;
    for (const auto& [folder, reached] : reach) {
        for (const std::string& other : reached) {
            if (folder < other && reach[other].count(folder) != 0) {
                cycles.push_back(folder + " <-> " + other);
            }
        }
    }
    return cycles;
}

TEST(CoreLayers, FindsFoldersThatIncludeEachOther) {
    const std::map<std::string, std::set<std::string>> rows[] = {
        {{"image", {"sheet", "text"}}, {"sheet", {"text"}}},
        {{"image", {"sheet"}}, {"sheet", {"image"}}},
        {{"files", {"image"}}, {"image", {"sheet"}}, {"sheet", {"files"}}}};
    const std::vector<std::string> expected[] = {
        {}, {"image <-> sheet"}, {"files <-> image", "files <-> sheet", "image <-> sheet"}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(FolderCycles(rows[i]), expected[i]) << "row " << i;
    }
}

TEST(CoreLayers, ReadsTheFoldersFromTheIncludes) {
    const fs::path src = fs::path(::testing::TempDir()) / "de4_core_layers" / "src";
    fs::remove_all(src.parent_path());
    const auto write = [&src](const fs::path& file, const char* text) {
        fs::create_directories((src / file).parent_path());
        std::ofstream(src / file) << text;
    };
    write("sheet/ParamSheet.cpp", "#include \"sheet/ParamSheet.h\"\n#include \"image/Codec.h\"\n");
    write("image/Codec.cpp", "#include <string>\n#include \"sheet/ParamSheet.h\"\n");
    write("link/Link.cpp", "#include \"ui/MainForm.h\"\n#include \"text/Text.h\"\n");
    const auto uses = CoreFolderIncludes(src);
    EXPECT_EQ(uses, (std::map<std::string, std::set<std::string>>{
                        {"image", {"sheet"}}, {"link", {"text"}}, {"sheet", {"image"}}}));
    EXPECT_EQ(FolderCycles(uses), std::vector<std::string>{"image <-> sheet"});
    fs::remove_all(src.parent_path());
}

TEST(CoreLayers, NoFolderOfTheCoreIncludesOneThatIncludesItBack) {
    const auto uses = CoreFolderIncludes(fs::path(DE4_SOURCE_DIR) / "src");
    // The codec builds on the sheet: the scan did read the core's includes.
    ASSERT_TRUE(uses.count("image") != 0 && uses.at("image").count("sheet") != 0);
    EXPECT_EQ(FolderCycles(uses), std::vector<std::string>{});
}

}  // namespace
}  // namespace de4

// The core (sheet, image, link, files) stays plain C++: no file in it includes a Qt header,
// except the two adapters that put the serial port and file access behind our own
// interfaces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace de4 {
namespace {

namespace fs = std::filesystem;

// A Qt header as an #include names it: <QString>, <QtCore/QString>, <QtGlobal>,
// <qglobal.h>, <QtSerialPort/qserialport.h>. Our own "link/QtSerialDevice.h" is none.
bool IncludesQt(const std::string& line) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    static const std::regex qtHeader(R"((Qt[A-Za-z]*/.*|Q[A-Za-z0-9_]+|q[a-z0-9_]+\.h))");
    std::smatch m;
    return std::regex_search(line, m, include) && std::regex_match(m[1].str(), qtHeader);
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
                {"#include <QtSerialPort/qserialport.h>", true},
                {"#include \"QFile\"", true},
                {"#include \"link/QtSerialDevice.h\"", false},
                {"#include \"QtFileAccess.h\"", false},
                {"#include <string>", false},
                {"#include <queue>", false},
                {"#include \"sheet/ParamSheet.h\"", false},
                {"// the adapter wraps QSerialPort", false}};
    for (const auto& r : rows) {
        EXPECT_EQ(IncludesQt(r.line), r.qt) << r.line;
    }
}

TEST(CoreIncludes, OnlyThePlatformAdaptersIncludeQt) {
    const fs::path src = fs::path(DE4_SOURCE_DIR) / "src";
    const std::set<fs::path> adapters = {src / "link" / "QtSerialDevice.cpp",
                                         src / "files" / "QtFileAccess.cpp"};
    std::vector<std::string> offenders;
    int filesRead = 0;
    for (const char* folder : {"sheet", "image", "link", "files"}) {
        if (!fs::exists(src / folder)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src / folder)) {
            if (!entry.is_regular_file() || adapters.count(entry.path()) != 0) {
                continue;
            }
            std::ifstream in(entry.path());
            ASSERT_TRUE(in) << entry.path();
            ++filesRead;
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                if (IncludesQt(line)) {
                    offenders.push_back(entry.path().lexically_relative(src).string() + ":" +
                                        std::to_string(number) + ": " + line);
                }
            }
        }
    }
    // The sheet and the image codec are there, so the scan did read the core.
    EXPECT_GE(filesRead, 6);
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

}  // namespace
}  // namespace de4

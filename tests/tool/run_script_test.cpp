// scripts/run without a display: the demo it runs through de4tool instead of the window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "files/ParamFile.h"
#include "support/ProcessRun.h"
#include "support/StationProcess.h"

namespace de4 {
namespace {

const QString kTool = QStringLiteral(DE4_BIN_DIR "/de4tool");
const QString kSample = QStringLiteral(DE4_SOURCE_DIR "/examples/sample.dat");

struct ScriptRun {
    // -1 stands for a run that did not end normally, so it cannot be mistaken for success.
    int exitCode = -1;
    std::string out;
    std::string err;
};

class RunScript : public ::testing::Test {
  protected:
    // scripts/run with no display, the programs of this build (no set-up), and its
    // temporary files under tmp_.
    ScriptRun Run(const QStringList& args) {
        test::ProcessSetUp setUp;
        setUp.unset = {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")};
        setUp.set = {{QStringLiteral("DE4_BIN"), QStringLiteral(DE4_BIN_DIR)},
                     {QStringLiteral("TMPDIR"), tmp_.path()}};
        setUp.timeoutMs = 60000;
        const test::ProcessRun run =
            test::RunProcess(QStringLiteral(DE4_SOURCE_DIR "/scripts/run"), args, setUp);
        EXPECT_TRUE(run.problem.isEmpty()) << run.problem.toStdString();
        return {run.exitCode, run.out.toStdString(), run.err.toStdString()};
    }

    bool Contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    // Each test gets a new fixture and so an empty directory of its own, which is removed with it.
    QTemporaryDir tmp_;
};

TEST_F(RunScript, WithoutADisplayProgramsVerifiesReadsAndShowsOnAVirtualStation) {
    const ScriptRun run = Run({});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // The third text spans two lines on purpose: the read back must follow directly after the end
    // of programming. The password is looked for in plain digits, as show prints it.
    for (const char* part :
         {"No display", "A virtual station serves on", "Програмування завершено\nРПЗУ зчитано\n",
          "Verified: the station holds the image sent.", "$ de4tool read", "$ de4tool show",
          "ПАРОЛЬ                           250417", "Радіостанція: УКХ"}) {
        EXPECT_TRUE(Contains(run.out, part)) << "missing \"" << part << "\" in\n" << run.out;
    }
    EXPECT_TRUE(QDir(tmp_.path()).isEmpty()) << "the station is stopped and its files removed";
}

TEST_F(RunScript, AGivenCom1IsUsedAndNoVirtualStationIsStarted) {
    // A station of the test's own, standing in for a real one, that holds an empty sheet.
    QTemporaryDir dir;
    const QString link = dir.filePath("station");
    const QString memory = dir.filePath("memory.dat");
    test::StationProcess station;
    std::string error;
    ASSERT_TRUE(station.Start(kTool.toStdString(), link.toStdString(),
                              {"--memory", memory.toStdString()}, "", error))
        << error;

    const ScriptRun run = Run({"--com1", link});
    station.Stop();

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_FALSE(Contains(run.out, "virtual station")) << run.out;
    EXPECT_TRUE(Contains(run.out, "--port " + link.toStdString() + " --verify")) << run.out;
    QFile programmed(memory);
    ASSERT_TRUE(programmed.open(QIODevice::ReadOnly));
    QFile sample(kSample);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    EXPECT_EQ(programmed.readAll(), sample.readAll()) << "the given station was programmed";
}

}  // namespace
}  // namespace de4

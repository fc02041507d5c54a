// A station that dies after it has echoed 0xE8 - in the pause before the image, during
// block A, between the blocks, during block B - must never be reported as programmed:
// `de4tool program` ends with "Радіостанція недоступна!" and exit status 10, in every
// delivery of the station. The station is a separate process on a real pty, killed at
// the step its own trace shows; the tool is the real de4tool process.
#include <QString>
#include <QStringList>

#include "faults/StationRig.h"
#include "support/ProcessRun.h"
#include "support/StationKiller.h"
#include "support/StationProcess.h"
#include "support/UserWords.h"

namespace de4::faults {
namespace {

using test::KillPoint;
using test::kKillPoints;
using test::StationKiller;

struct KilledRow {
    KillPoint point;
    const char* delivery;
};

void PrintTo(const KilledRow& row, std::ostream* os) {
    *os << row.point.name << ", " << row.delivery;
}

std::string RowName(const ::testing::TestParamInfo<KilledRow>& info) {
    return std::string(info.param.point.name) + "_" + info.param.delivery;
}

class KilledWhileProgramming : public ::testing::TestWithParam<KilledRow> {};

TEST_P(KilledWhileProgramming, IsNeverReportedAsProgrammed) {
    const KilledRow& row = GetParam();
    TempDir dir;
    ASSERT_TRUE(dir.Ready());
    const std::string link = StationLinkPath(dir, 0);
    const std::string memory = dir.Path() + "/memory.dat";
    const std::string log = dir.Path() + "/station.log";
    const std::string sheet = dir.Path() + "/sheet.dat";
    const TParamImage before = SheetImage(3);
    const TParamImage sent = SheetImage(4);
    ASSERT_TRUE(WriteMemory(memory, before));
    ASSERT_TRUE(WriteMemory(sheet, sent));

    test::StationProcess station;
    std::string error;
    ASSERT_TRUE(station.Start(
        kTool, link, {"--memory", memory, "--delivery", row.delivery, "--trace"}, log, error))
        << error;
    ASSERT_TRUE(std::filesystem::is_symlink(link));

    test::ProcessSetUp setUp;  // the journal and the backups stay in `dir`
    setUp.set = {{"DE4_JOURNAL", QString::fromStdString(dir.Path() + "/journal.jsonl")}};
    StationKiller killer(station.Pid(), log, row.point, link);
    const test::ProcessRun tool = test::RunProcess(
        QString::fromStdString(kTool),
        {"program", QString::fromStdString(sheet), "--port", QString::fromStdString(link)}, setUp);
    ASSERT_TRUE(tool.problem.isEmpty()) << tool.problem.toStdString();
    const std::string out = tool.out.toStdString();
    const std::string err = tool.err.toStdString();
    ASSERT_TRUE(killer.Killed()) << "the station was not killed: the run ended first\n" << out;

    // What comes before (the read-out of what the station held) is another matter.
    EXPECT_NE(out.find(std::string(test::kStationUnavailable) + "\n"), std::string::npos) << out;
    EXPECT_EQ(out.find(test::kProgrammingDone), std::string::npos) << out;
    EXPECT_EQ(tool.exitCode, test::kExitBytesRefused) << err;
    if (row.point.imageBytesHeard < 25) {
        EXPECT_EQ(ReadMemory(memory), before) << "the station never had block B";
    }
}

std::vector<KilledRow> AllRows() {
    std::vector<KilledRow> rows;
    for (const KillPoint& point : kKillPoints) {
        for (const char* delivery : {"burst", "bytes", "usb"}) {
            rows.push_back({point, delivery});
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryStepAndDelivery, KilledWhileProgramming,
                         ::testing::ValuesIn(AllRows()), RowName);

}  // namespace
}  // namespace de4::faults

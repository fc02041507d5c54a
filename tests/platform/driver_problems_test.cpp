// What doctor says of a USB serial adapter that Windows' Device Manager marks with a
// problem code: the code in plain words, and the one remedy that fits the chip.
#include <gtest/gtest.h>

#include "platform/DriverProblems.h"
#include "sheet/SheetTesting.h"

namespace de4 {
namespace {

struct ProblemRow {
    const char* name;
    const char* adapter;
    std::optional<std::uint16_t> vendor;
    std::optional<std::uint16_t> product;
    unsigned code;
    const char* finding;
    const char* remedyHolds;
};

class DriverProblem : public ::testing::TestWithParam<ProblemRow> {};

TEST_P(DriverProblem, SaysTheCodeInWordsAndTheRemedyForTheChip) {
    const ProblemRow& row = GetParam();
    const AdapterDriverProblem problem =
        DescribeDriverProblem(row.adapter, row.vendor, row.product, row.code);
    EXPECT_EQ(problem.finding, row.finding);
    EXPECT_NE(problem.remedy.find(row.remedyHolds), std::string::npos) << problem.remedy;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DriverProblem,
    ::testing::Values(
        // A PL2303 the current Prolific driver will not start.
        ProblemRow{"ProlificCannotStart", "Prolific USB-to-Serial Comm Port (COM4)", 0x067b, 0x2303,
                   10,
                   "Prolific USB-to-Serial Comm Port (COM4) (USB 067b:2303): code 10, the device "
                   "cannot start",
                   "older and copied PL2303 chips"},
        // A CH340 plugged in before its driver: no port yet.
        ProblemRow{"Ch340WithoutDriver", "USB-SERIAL CH340", 0x1a86, 0x7523, 28,
                   "USB-SERIAL CH340 (USB 1a86:7523): code 28, no driver is installed", "CH341SER"},
        ProblemRow{"FtdiWithoutDriver", "FT232R USB UART", 0x0403, 0x6001, 28,
                   "FT232R USB UART (USB 0403:6001): code 28, no driver is installed",
                   "driver from its maker"},
        ProblemRow{"Disabled", "USB Serial Port (COM3)", 0x0403, 0x6001, 22,
                   "USB Serial Port (COM3) (USB 0403:6001): code 22, the device is disabled",
                   "\"Enable device\""},
        ProblemRow{"CodeWithoutWordsNoUsbIds", "Communications Port (COM1)", std::nullopt,
                   std::nullopt, 99,
                   "Communications Port (COM1): code 99, its driver reports a problem",
                   "\"Uninstall device\""},
        ProblemRow{"NoName", "", 0x10c4, 0xea60, 43,
                   "the adapter (USB 10c4:ea60): code 43, Windows stopped the device because it "
                   "reported problems",
                   "another USB socket"}),
    test::RowName());

}  // namespace
}  // namespace de4

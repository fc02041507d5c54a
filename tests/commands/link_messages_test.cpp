// The words both front ends give each outcome of the link, as the user reads them.
#include <gtest/gtest.h>

#include "commands/LinkMessages.h"
#include "sheet/SheetTesting.h"
#include "support/FakeLinkHost.h"

namespace de4 {
namespace {

// A failure that is told by its kind alone, with the exact text it must give. Failures to open a
// port carry details as well and have OpenRow instead.
struct MessageRow {
    const char* name;
    LinkFailure failure;
    const char* message;
};

// The plain TEST of the same suite name further down does not clash with this one, because these
// rows are registered under the prefix All/.
class FailureWords : public testing::TestWithParam<MessageRow> {};

TEST_P(FailureWords, AreTheWindowsMessage) {
    EXPECT_EQ(FailureMessage(LinkResult::Fail(GetParam().failure)), GetParam().message);
}

// Several failures share one text, so the words cannot be turned back into a LinkFailure: NoEcho
// and BytesRefused read alike, and so do a missing block A and a missing block B. OpenFailed and
// Busy have no row here because they have tests of their own below.
INSTANTIATE_TEST_SUITE_P(
    All, FailureWords,
    testing::Values(
        MessageRow{"NoEcho", LinkFailure::NoEcho, "Радіостанція недоступна!"},
        MessageRow{"WrongEcho", LinkFailure::WrongEcho, "Невірна квитанція!"},
        MessageRow{"NoBlockA", LinkFailure::NoBlockA,
                   "Зчитування РПЗУ області пульта не відбулося"},
        MessageRow{"NoBlockB", LinkFailure::NoBlockB,
                   "Зчитування РПЗУ області пульта не відбулося"},
        MessageRow{"BadChecksum", LinkFailure::BadChecksum, "Невірна контрольна сума РПЗУ"},
        // The image did not all go out: the station cannot have it.
        MessageRow{"BytesRefused", LinkFailure::BytesRefused, "Радіостанція недоступна!"},
        MessageRow{"Cancelled", LinkFailure::Cancelled, "Обмін зі станцією скасовано"}),
    test::RowName());

// The table fills OpenError by position: port name, device, the system's reason, access denied,
// access given by the dialout group, findings. The two flags are neighbouring bools, so swapping
// them still compiles.
struct OpenRow {
    const char* name;
    OpenError open;
    const char* message;
};

class OpenFailureWords : public testing::TestWithParam<OpenRow> {};

TEST_P(OpenFailureWords, NameThePortTheDeviceAndTheSystemsReason) {
    const OpenRow& row = GetParam();
    EXPECT_EQ(FailureMessage(LinkResult::Fail(LinkFailure::OpenFailed, row.open)), row.message);
    // OpenFailureText is not given the findings; they follow its text after a blank line. With no
    // findings, nothing may trail the text.
    EXPECT_EQ(OpenFailureText(row.open.portName, row.open.device, row.open.reason,
                              row.open.accessDenied, row.open.accessByDialoutGroup) +
                  (row.open.findings.empty() ? "" : "\n\n" + row.open.findings),
              row.message);
}

// The device stands in parentheses unless it equals the port name exactly: com1 and COM1 differ in
// case, so both are printed. The dialout hint needs both flags, so Busy, with the group flag
// alone, goes without it.
INSTANTIATE_TEST_SUITE_P(
    All, OpenFailureWords,
    testing::Values(
        OpenRow{"Busy",
                {"com2", "/dev/ttyS1", "Device busy", false, true, {}},
                "Не вдалося відкрити порт com2 (/dev/ttyS1): Device busy"},
        OpenRow{"NamedByItsDevice",
                {"/dev/ttyUSB0", "/dev/ttyUSB0", "No such file or directory", false, true, {}},
                "Не вдалося відкрити порт /dev/ttyUSB0: No such file or directory"},
        OpenRow{"RefusedWhereDialoutGrantsAccess",
                {"com1", "/dev/ttyS0", "Permission denied", true, true, {}},
                "Не вдалося відкрити порт com1 (/dev/ttyS0): Permission denied\n"
                "Додайте користувача до групи dialout (sudo usermod -aG dialout $USER) і "
                "увійдіть знову."},
        OpenRow{"RefusedWhereNoGroupGrantsIt",
                {"com1", "COM1", "Access is denied.", true, false, {}},
                "Не вдалося відкрити порт com1 (COM1): Access is denied."},
        OpenRow{"WithTheHostsFindings",
                {"com1", "/dev/ttyS0", "Device busy", false, true, "held by: minicom (pid 7)"},
                "Не вдалося відкрити порт com1 (/dev/ttyS0): Device busy\n\n"
                "held by: minicom (pid 7)"}),
    test::RowName());

// A refused (busy) exchange and a success are not failures to tell of.
TEST(FailureWords, BusyAndSuccessSayNothing) {
    EXPECT_EQ(FailureMessage(LinkResult::Ok()), "");
    EXPECT_EQ(FailureMessage(LinkResult::Fail(LinkFailure::Busy)), "");

    test::FakeClock clock;
    test::FakeLinkHost host(clock);
    // The qualified name runs the base class's ShowFailure even where the fake overrides it. A
    // busy result must add no message at all, not even an empty one.
    host.MessageLinkHost::ShowFailure(LinkResult::Fail(LinkFailure::Busy));
    EXPECT_TRUE(host.messages.empty());
}

TEST(DoneWords, CloseEachExchange) {
    EXPECT_EQ(DoneMessage(LinkExchange::Programming), "Програмування завершено");
    EXPECT_EQ(DoneMessage(LinkExchange::ReadOut), "РПЗУ зчитано");
}

}  // namespace
}  // namespace de4

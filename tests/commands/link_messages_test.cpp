// The words both front ends give each outcome of the link.
#include <gtest/gtest.h>

#include "commands/LinkMessages.h"
#include "support/FakeLinkHost.h"

namespace de4 {
namespace {

struct MessageRow {
    const char* name;
    LinkFailure failure;
    std::string_view message;
};

class FailureWords : public testing::TestWithParam<MessageRow> {};

TEST_P(FailureWords, AreTheWindowsMessage) {
    EXPECT_EQ(FailureMessage(LinkResult::Fail(GetParam().failure)), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    All, FailureWords,
    testing::Values(MessageRow{"NoEcho", LinkFailure::NoEcho, kMsgStationUnavailable},
                    MessageRow{"WrongEcho", LinkFailure::WrongEcho, kMsgWrongAcknowledge},
                    MessageRow{"NoBlockA", LinkFailure::NoBlockA, kMsgReadFailed},
                    MessageRow{"NoBlockB", LinkFailure::NoBlockB, kMsgReadFailed},
                    MessageRow{"BadChecksum", LinkFailure::BadChecksum, kMsgBadChecksum},
                    // The image did not all go out: the station cannot have it.
                    MessageRow{"BytesRefused", LinkFailure::BytesRefused, kMsgStationUnavailable},
                    MessageRow{"Cancelled", LinkFailure::Cancelled, "Обмін зі станцією скасовано"}),
    [](const testing::TestParamInfo<MessageRow>& row) { return row.param.name; });

TEST(FailureWords, AnOpenFailureNamesThePortTheDeviceAndTheSystemsReason) {
    const LinkResult failed =
        LinkResult::Fail(LinkFailure::OpenFailed, {"com2", "/dev/ttyS1", "Device busy", false, {}});
    EXPECT_EQ(FailureMessage(failed), "Не вдалося відкрити порт com2 (/dev/ttyS1): Device busy");
}

// A refused (busy) exchange and a success are not failures to tell of.
TEST(FailureWords, BusyAndSuccessSayNothing) {
    EXPECT_EQ(FailureMessage(LinkResult::Ok()), "");
    EXPECT_EQ(FailureMessage(LinkResult::Fail(LinkFailure::Busy)), "");

    test::FakeClock clock;
    test::FakeLinkHost host(clock);
    host.MessageLinkHost::ShowFailure(LinkResult::Fail(LinkFailure::Busy));
    EXPECT_TRUE(host.messages.empty());
}

TEST(DoneWords, CloseEachExchange) {
    EXPECT_EQ(DoneMessage(LinkExchange::Programming), "Програмування завершено");
    EXPECT_EQ(DoneMessage(LinkExchange::ReadOut), "РПЗУ зчитано");
}

}  // namespace
}  // namespace de4

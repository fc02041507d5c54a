// What the journal tells of each label's station: only the latest programming and its
// verify make a station done, and a station that holds what another label was verified
// with is known as that label's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/SheetTesting.h"
#include "tool/LabelHistory.h"

namespace de4::tool {
namespace {

// Named rows print as their name (sheet/SheetTesting.h).
using de4::PrintTo;

// Image n: n in its first byte, the rest alike.
TParamImage Image(int n) {
    TParamImage image;
    image.bytes.fill(0x11);
    image.bytes[0] = static_cast<std::uint8_t>(n);
    return image;
}

// One journal line: "p st-1 1" programs st-1 with image 1, "p! ..." fails to; "v st-1 1"
// reads image 1 back and matches, "v~ st-1 2" reads image 2 and differs, "v! st-1" fails
// to read; "r st-1 2" reads image 2; "- 1" is a programming without a label.
journal::Entry Line(const std::string& text) {
    journal::Entry e;
    const std::size_t space = text.find(' ');
    const std::string kind = text.substr(0, space);
    std::string rest = text.substr(space + 1);
    const std::size_t second = rest.find(' ');
    e.label = kind == "-" ? QString() : QString::fromStdString(rest.substr(0, second));
    const std::string image = kind == "-"                   ? rest
                              : second == std::string::npos ? ""
                                                            : rest.substr(second + 1);
    if (!image.empty()) {
        e.image = Image(std::stoi(image));
    }
    e.exchange = kind[0] == 'v'   ? journal::Exchange::Verify
                 : kind[0] == 'r' ? journal::Exchange::Read
                                  : journal::Exchange::Program;
    if (kind.size() > 1 && kind[1] == '!') {
        e.outcome = journal::Outcome::StationUnavailable;
    }
    if (e.exchange == journal::Exchange::Verify && e.Succeeded()) {
        e.matches = kind.size() == 1;
    }
    static int minute = 0;
    e.time = QDateTime(QDate(2026, 12, 23), QTime(10, 0).addSecs(60 * ++minute));
    return e;
}

LabelHistory HistoryOf(const std::vector<std::string>& lines) {
    LabelHistory history;
    for (const std::string& line : lines) {
        history.Add(Line(line));
    }
    return history;
}

struct DoneCase {
    const char* name;
    std::vector<std::string> lines;
    bool done;  // st-1 with image 1
};

class ResumeCounts : public ::testing::TestWithParam<DoneCase> {};

TEST_P(ResumeCounts, OnlyTheLatestProgrammingAndItsVerify) {
    const DoneCase& c = GetParam();
    EXPECT_EQ(HistoryOf(c.lines).Verified(QStringLiteral("st-1"), Image(1)), c.done);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, ResumeCounts,
    ::testing::Values(
        DoneCase{"ProgrammedAndVerified", {"r st-1 9", "p st-1 1", "v st-1 1"}, true},
        DoneCase{"NeverVerified", {"p st-1 1"}, false},
        DoneCase{"VerifyFailedToRead", {"p st-1 1", "v! st-1"}, false},
        DoneCase{"VerifyDiffered", {"p st-1 1", "v~ st-1 2"}, false},
        DoneCase{"ProgrammedAgainWithAnotherSheet",
                 {"p st-1 1", "v st-1 1", "p st-1 2", "v st-1 2"},
                 false},
        DoneCase{"ProgrammedAgainAndFailed", {"p st-1 1", "v st-1 1", "p! st-1 1"}, false},
        DoneCase{"ProgrammedAgainNotVerifiedYet", {"p st-1 1", "v st-1 1", "p st-1 1"}, false},
        DoneCase{"LaterVerifyDiffered", {"p st-1 1", "v st-1 1", "p st-1 1", "v~ st-1 3"}, false},
        DoneCase{"BackAgainAfterAnother",
                 {"p st-1 1", "v st-1 1", "p st-1 2", "v st-1 2", "p st-1 1", "v st-1 1"},
                 true},
        DoneCase{"ALaterReadOfAnotherImage", {"p st-1 1", "v st-1 1", "r st-1 4"}, false},
        DoneCase{"ALaterReadOfTheSameImage", {"p st-1 1", "v st-1 1", "r st-1 1", "r! st-1"}, true},
        DoneCase{"VerifyWithoutItsProgramming", {"v st-1 1"}, false},
        DoneCase{"OtherLabelsAndLinesWithoutOne",
                 {"p st-1 1", "v st-1 1", "p st-2 2", "v~ st-2 5", "- 7"},
                 true}),
    test::RowName());

TEST(LabelHistory, AStationIsKnownByTheImageLastVerifiedIntoAnotherLabel) {
    LabelHistory history;
    const journal::Entry verified = Line("v st-1 1");
    for (const journal::Entry& e :
         {Line("p st-1 1"), verified, Line("p st-2 2"), Line("v st-2 2")}) {
        history.Add(e);
    }
    const auto holder = history.OtherLabelVerifiedWith(Image(1), QStringLiteral("st-3"));
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->label, QStringLiteral("st-1"));
    EXPECT_EQ(holder->verifiedAt, verified.time);

    EXPECT_FALSE(history.OtherLabelVerifiedWith(Image(1), QStringLiteral("st-1")))
        << "its own image";
    EXPECT_FALSE(history.OtherLabelVerifiedWith(Image(3), QStringLiteral("st-3")));

    // Two rows of one image: the latest verify names the station.
    history.Add(Line("p st-4 1"));
    history.Add(Line("v st-4 1"));
    EXPECT_EQ(history.OtherLabelVerifiedWith(Image(1), QStringLiteral("st-3"))->label,
              QStringLiteral("st-4"));
    EXPECT_FALSE(history.OtherLabelVerifiedWith(Image(1), QStringLiteral("st-1")))
        << "a label that stands verified with the image may hold it";

    // A station programmed since with something else no longer holds it.
    history.Add(Line("p st-4 6"));
    history.Add(Line("p! st-1 1"));
    EXPECT_FALSE(history.OtherLabelVerifiedWith(Image(1), QStringLiteral("st-3")));
    EXPECT_EQ(history.OtherLabelVerifiedWith(Image(2), QStringLiteral("st-3"))->label,
              QStringLiteral("st-2"));
}

}  // namespace
}  // namespace de4::tool

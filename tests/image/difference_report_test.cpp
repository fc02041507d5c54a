// What a failed comparison of images, records or sheets says: the fields that differ, by
// name, and nothing about the ones that agree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/FakeLinkBench.h"
#include "support/Matchers.h"

namespace de4 {
namespace {

// Returns the text that SameImage gives for a mismatch. The two images must differ; if they match,
// the EXPECT_FALSE fails the calling test.
std::string Explanation(const TParamImage& got, const TParamImage& want) {
    ::testing::StringMatchResultListener listener;
    EXPECT_FALSE(::testing::ExplainMatchResult(test::SameImage(want), got, &listener));
    return listener.str();
}

TEST(DifferenceReport, NamesEachDifferingFieldWithBothValues) {
    const TParamImage want = test::SampleImage();
    TParamImage got = want;
    // The cast wraps 255 to 0, so the byte differs from the sample's whatever that holds.
    got[25] = static_cast<std::uint8_t>(want[25] + 1);
    EXPECT_EQ(Explanation(got, want),
              "25 FixedBytes[2] got " + HexByte(got[25]) + ", want " + HexByte(want[25]));

    got[0] = 0xFF;
    got[kOffsetChecksumB] = 0x00;
    // Several differences come in ascending offset, joined by "; ", with no separator at the end.
    EXPECT_EQ(Explanation(got, want), "0 Channels[1].RxCode got 0xFF, want " + HexByte(want[0]) +
                                          "; 25 FixedBytes[2] got " + HexByte(got[25]) + ", want " +
                                          HexByte(want[25]) + "; 29 ChecksumB got " +
                                          "0x00, want " + HexByte(want[kOffsetChecksumB]));
    EXPECT_THAT(want, test::SameImage(want));
}

// The band byte follows the 30 image bytes, hence index 30. A new record has 0x00 there, which is
// what the text reports as wanted.
TEST(DifferenceReport, GivesARecordsBandByItsName) {
    const TParamFileRecord want;
    TParamFileRecord got;
    got.SetBandByte(kBandByteVHF);
    EXPECT_EQ(test::RecordDifferences(got, want), "30 Band got 0x01, want 0x00");
}

TEST(DifferenceReport, NamesASheetsCellsBoxesAndBand) {
    ParamSheet want;
    want.FormCreate();
    ParamSheet got;
    got.FormCreate();
    got.StringGrid2.SetCells(1, kRowRxTime, "7");
    got.StringGrid1.SetCells(2, 3, "151750");
    got.SetChecked(3, true);
    got.SetBand(Band::HF);
    // The report goes StringGrid1, StringGrid2, boxes, band. The cells above are set in another
    // order, so the text cannot simply follow the order of the changes.
    EXPECT_EQ(test::SheetDifferences(test::SheetSnapshot(got), test::SheetSnapshot(want)),
              "StringGrid1.Cells[2,3] got \"151750\", want \"\"; StringGrid2.Cells[1,5] got "
              "\"7\", want \"\"; CheckBox3 got true, want false; band got HF, want VHF");
}

}  // namespace
}  // namespace de4

// The commands' own work beyond the link and the files: the record of a read image, and
// the sheet a record shows.
#include <gtest/gtest.h>

#include "commands/Commands.h"
#include "image/Codec.h"
#include "sheet/SheetTesting.h"
#include "support/FakeLinkBench.h"
#include "support/Matchers.h"

namespace de4 {
namespace {

TEST(RecordOfImage, KeepsTheImageByteForByteAndAddsTheBandByte) {
    const TParamImage image = test::SampleImage(40);
    for (const auto& [band, byte] :
         {std::pair{Band::VHF, kBandByteVHF}, std::pair{Band::HF, kBandByteHF}}) {
        const TParamFileRecord record = RecordOfImage(image, band);
        EXPECT_THAT(record.Image(), test::SameImage(image));
        EXPECT_EQ(record.BandByte(), byte);
    }
}

TEST(ShowRecordOnSheet, GivesTheSheetTheRecordsValuesTitlesAndBand) {
    ParamSheet typed;
    typed.FormCreate();
    typed.StringGrid2.SetCells(1, kRowPower, "5");
    typed.StringGrid1.SetCells(1, 2, "152000");
    typed.SetBand(Band::HF);
    const TParamFileRecord record = RecordFromSheet(typed);

    ParamSheet shown;
    ShowRecordOnSheet(shown, record);
    EXPECT_EQ(shown.ChosenBand(), Band::HF);
    EXPECT_EQ(shown.StringGrid2.Cells(1, kRowPower), "5");
    EXPECT_EQ(shown.StringGrid1.Cells(1, 2), "152000");
    EXPECT_EQ(shown.StringGrid2.Cells(0, kRowPower), kSettingsTitles[kRowPower]);
    EXPECT_THAT(CheckedImage(shown), test::SameImage(record.Image()))
        << "programming it sends what was saved";
}

struct PasswordRow {
    const char* name;
    const char* cell;
    bool incomplete;
};

class Password : public testing::TestWithParam<PasswordRow> {};

TEST_P(Password, IsIncompleteWhenItHoldsDigitsButNotSix) {
    ParamSheet sheet;
    sheet.StringGrid2.SetCells(1, kRowPassword, GetParam().cell);
    EXPECT_EQ(PasswordIncomplete(sheet), GetParam().incomplete);
}

INSTANTIATE_TEST_SUITE_P(Cells, Password,
                         testing::Values(PasswordRow{"SixDigits", "123456", false},
                                         PasswordRow{"LeadingZero", "012345", false},
                                         PasswordRow{"Empty", "", false},
                                         PasswordRow{"MaskBlanks", "      ", false},
                                         PasswordRow{"FiveTyped", "12345 ", true},
                                         PasswordRow{"FiveAsText", "12345", true},
                                         PasswordRow{"BlankInside", "12 456", true},
                                         PasswordRow{"OneTyped", "1     ", true}),
                         test::RowName());

}  // namespace
}  // namespace de4

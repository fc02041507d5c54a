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

// Both bands run over the same image, so a band byte that stayed fixed would fail one of the two
// rounds.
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

    // Unlike `typed`, this sheet gets no FormCreate before the record is shown on it, and the
    // title checked below must be there all the same.
    ParamSheet shown;
    ShowRecordOnSheet(shown, record);
    EXPECT_EQ(shown.ChosenBand(), Band::HF);
    EXPECT_EQ(shown.StringGrid2.Cells(1, kRowPower), "5");
    EXPECT_EQ(shown.StringGrid1.Cells(1, 2), "152000");
    EXPECT_EQ(shown.StringGrid2.Cells(0, kRowPower), kSettingsTitles[kRowPower]);
    // This comes last because the checks in CheckedImage can wipe a cell, which would spoil the
    // comparisons above.
    EXPECT_THAT(CheckedImage(shown), test::SameImage(record.Image()))
        << "programming it sends what was saved";
}

struct PasswordRow {
    const char* name;
    // The cell's text exactly as set, blanks included: a blank counts as a missing digit, not as a
    // character typed.
    const char* cell;
    bool incomplete;
};

class Password : public testing::TestWithParam<PasswordRow> {};

TEST_P(Password, IsIncompleteWhenItHoldsDigitsButNotSix) {
    ParamSheet sheet;
    sheet.StringGrid2.SetCells(1, kRowPassword, GetParam().cell);
    EXPECT_EQ(PasswordIncomplete(sheet), GetParam().incomplete);
}

// Length alone does not decide: "12 456" is six characters long but holds five digits, so it is
// incomplete, while six blanks hold no digit and pass like an empty cell.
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

// ImageAsItStands: the image CheckedImage would build, refused where its checks would wipe
// a value, and the sheet never changed.
struct AsItStandsRow {
    const char* name;
    int row;  // settings row, or 0 for the channel cell below
    const char* cell;
    bool edited;             // the channel cell is the one an editor was last opened on
    const char* refusedKey;  // "" when the image is built
};

class AsItStands : public testing::TestWithParam<AsItStandsRow> {};

// Each row changes one cell of an otherwise acceptable sheet, so a refusal can only come from that
// cell.
TEST_P(AsItStands, BuildsCheckedImagesImageOrNamesWhatTheChecksWouldWipe) {
    const AsItStandsRow& r = GetParam();
    ParamSheet sheet;
    sheet.FormCreate();
    sheet.StringGrid2.SetCells(1, kRowPower, "5");
    // The leading blanks also let the comparison below notice a trimmed value being written back
    // into the sheet.
    sheet.StringGrid2.SetCells(1, kRowTxLimit, "  60");  // the blank cut rewrites it
    sheet.SetChecked(3, true);
    sheet.SetBand(Band::HF);
    if (r.row != 0) {
        sheet.StringGrid2.SetCells(1, r.row, r.cell);
    } else {
        // Column 2 of row 4 is the cell that a refusal names as ch4_tx.
        sheet.StringGrid1.SetCells(2, 4, r.cell);
        if (r.edited) {
            sheet.EditedFreqCol = 2;
            sheet.EditedFreqRow = 4;
        }
    }
    // Taken before the call and in the order of kSheetFields; the loop after the call walks the
    // same table, so `i` pairs each field with its own old value.
    std::vector<std::string> before;
    for (const SheetField& field : kSheetFields) {
        before.push_back(SheetFieldValue(sheet, field));
    }

    const SheetAsItStands got = ImageAsItStands(sheet);

    std::size_t i = 0;
    for (const SheetField& field : kSheetFields) {
        EXPECT_EQ(SheetFieldValue(sheet, field), before[i++]) << field.key;
    }
    if (*r.refusedKey == '\0') {
        ASSERT_TRUE(got.image.has_value());
        // CheckedImage may rewrite the sheet it is given, so it runs only after the fields have
        // been compared with `before`.
        EXPECT_THAT(*got.image, test::SameImage(CheckedImage(sheet)));
        EXPECT_TRUE(got.outOfRange.empty());
    } else {
        EXPECT_FALSE(got.image.has_value());
        // Exactly one field may be named; the assertion also keeps front() from being called on an
        // empty list.
        ASSERT_EQ(got.outOfRange.size(), 1u);
        EXPECT_EQ(got.outOfRange.front()->key, r.refusedKey);
    }
    EXPECT_FALSE(got.passwordIncomplete);
}

// Volume 7 is built and 8 is refused, which pins the upper limit. 152010 appears twice in the same
// cell: refused as ch4_tx when the edited position points there, built when it does not.
INSTANTIATE_TEST_SUITE_P(
    Sheets, AsItStands,
    testing::Values(AsItStandsRow{"InRange", kRowVolume, "7", false, ""},
                    AsItStandsRow{"SettingTooHigh", kRowVolume, "8", false, "volume"},
                    AsItStandsRow{"ChannelCountTooHigh", kRowChannelCount, "171", false,
                                  "channels"},
                    AsItStandsRow{"EditedFrequencyOffStep", 0, "152010", true, "ch4_tx"},
                    AsItStandsRow{"EditedFrequencyBelowRange", 0, "150000", true, "ch4_tx"},
                    AsItStandsRow{"EditedFrequencyInRange", 0, "152025", true, ""},
                    // The checks read only the cell an editor was last opened on.
                    AsItStandsRow{"UneditedFrequencyOffStep", 0, "152010", false, ""}),
    test::RowName());

// An incomplete password is reported by its own flag, and no image comes with it even though the
// rest of the sheet is as FormCreate left it.
TEST(AsItStands, RefusesAnIncompletePasswordAndBuildsNoImage) {
    ParamSheet sheet;
    sheet.FormCreate();
    sheet.StringGrid2.SetCells(1, kRowPassword, "12345 ");
    const SheetAsItStands got = ImageAsItStands(sheet);
    EXPECT_TRUE(got.passwordIncomplete);
    EXPECT_FALSE(got.image.has_value());
    // The trailing blank must survive too: the five digits stay as typed, neither wiped nor
    // trimmed.
    EXPECT_EQ(sheet.StringGrid2.Cells(1, kRowPassword), "12345 ");
}

}  // namespace
}  // namespace de4

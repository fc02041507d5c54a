// The sheet's field keys and titles, and two records compared field by field.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/Commands.h"
#include "commands/RecordDiff.h"
#include "files/ParamFile.h"
#include "sheet/SheetTesting.h"
#include "support/SheetFilling.h"
#include "text/Hex.h"

namespace de4 {
namespace {

// The list is written out in full because both spelling and order are fixed: ten settings, six
// receive and six transmit channels, then four transmit and four receive tones. Renaming or moving
// a field breaks this test on purpose.
TEST(SheetFields, KeysAreTheStableOnesInTheirOrder) {
    const std::vector<std::string> expected = {
        "band",        "squelch",      "power",         "volume",       "ok_number",
        "rx_time",     "tx_limit",     "call_duration", "channels",     "password",
        "ch1_rx",      "ch2_rx",       "ch3_rx",        "ch4_rx",       "ch5_rx",
        "ch6_rx",      "ch1_tx",       "ch2_tx",        "ch3_tx",       "ch4_tx",
        "ch5_tx",      "ch6_tx",       "tx_tone_2100",  "tx_tone_1400", "tx_tone_1000",
        "tx_tone_700", "rx_tone_2100", "rx_tone_1400",  "rx_tone_1000", "rx_tone_700"};
    std::vector<std::string> keys;
    for (const SheetField& field : kSheetFields) {
        keys.emplace_back(field.key);
        // The addresses are compared, so the lookup must return the table's own entry and not a
        // copy. This also catches a duplicated key, since the second entry would then find the
        // first.
        EXPECT_EQ(FindSheetField(field.key), &field);
    }
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(FindSheetField("squelch_level"), nullptr);
}

// The titles are compared letter for letter, including commas without a following blank and the
// mix of Latin and Cyrillic letters that look the same. The lookup result is dereferenced
// unchecked, so a key in this table must exist.
TEST(SheetFields, TitlesAreTheSheetsOwn) {
    const std::vector<std::pair<std::string_view, std::string>> rows = {
        {"band", "Радіостанція"},
        {"squelch", "РІВЕНЬ ПШ ,0..7"},
        {"call_duration", "ТРИВАЛІСТЬ ВИКЛИКУ ПРД,1..15,C"},  // Latin C
        {"rx_time", "ЧАС ПРМ,1..19,С"},                       // Cyrillic С
        {"ch3_rx", "КАНАЛ 3 ПРИЙОМУ"},
        {"ch4_tx", "КАНАЛ 4 ПЕРЕДАЧІ"},  // the title's leading blank is dropped
        {"tx_tone_2100", "Передача тонального виклику 2100 РЕМ"},
        {"rx_tone_700", "Прийом тонального виклику 700 ДНЦ"},
    };
    for (const auto& [key, title] : rows) {
        EXPECT_EQ(SheetFieldTitle(*FindSheetField(key)), title) << key;
    }
}

// Frequencies and durations gain a unit, while a plain level such as the squelch does not. Tone
// boxes hold 1 or 0 and are drawn as a ticked or empty box. The password is readable only when the
// flag is set.
TEST(SheetFields, ShownValuesCarryUnitsAndMaskThePassword) {
    struct Row {
        std::string_view key;
        std::string value;
        bool showPassword;
        std::string shown;
    };
    const std::vector<Row> rows = {
        {"ch1_rx", "151825", false, "151825 кГц"},
        {"rx_time", "12", false, "12 с"},
        {"call_duration", "2.5", false, "2.5 с"},
        {"squelch", "3", false, "3"},
        {"password", "250417", false, "******"},
        {"password", "250417", true, "250417"},
        {"tx_tone_700", "1", false, "[x]"},
        {"rx_tone_700", "0", false, "[ ]"},
        {"band", "vhf", false, "УКХ"},
        {"band", "hf", false, "КХ"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ShownValue(*FindSheetField(r.key), r.value, r.showPassword), r.shown) << r.key;
    }
}

// The sample sheet's record: six channels, the password 250417, four tone calls, VHF.
TParamFileRecord Sample() {
    // Bytes 0 to 11 are the channels in steps of 25 kHz above 151725: byte 0 is 4, which gives
    // 151825. Bytes 12 to 14 hold the password as digit pairs, last pair first: 17 04 25 reads
    // 250417. Bytes 0 to 22 add up to 903, which is 0x87 in one byte and stands at 23; bytes 24 to
    // 28 add up to 155, 0x9B, at 29. Byte 30 is the band.
    const std::vector<std::uint8_t> bytes = {0x04, 0x04, 0x0F, 0x0F, 0x21, 0x35, 0x3C, 0x3C,
                                             0x69, 0x7D, 0x9D, 0x9D, 0x17, 0x04, 0x25, 0x03,
                                             0x05, 0x04, 0x0A, 0x02, 0x0C, 0x09, 0x06, 0x87,
                                             0x0A, 0x14, 0x1E, 0x5A, 0x05, 0x9B, 0x01};
    TParamFileRecord record;
    std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
    return record;
}

// Having a band byte is what marks this side as a file. A station's side leaves it empty.
ComparedRecord FileOf(const TParamFileRecord& record) {
    return {record.Image(), record.BandByte()};
}

// One change made to the sample record and the differences it must produce. The change edits raw
// bytes, so it can also make records that the sheet could not.
struct DiffCase {
    const char* name;
    std::function<void(TParamFileRecord&)> change;
    bool fixChecksums;  // recompute both checksums after the change, as a build would
    bool againstStation;
    std::vector<std::string> expected;  // "key before>after" for fields, "#Name" for bytes
};

// Field changes come before raw byte changes, and bytes are given by name alone, without their
// values. Expected lists must follow that order.
std::vector<std::string> Describe(const RecordComparison& diff) {
    std::vector<std::string> lines;
    for (const FieldChange& c : diff.fields) {
        lines.push_back(std::string(c.field->key) + " " + c.before + ">" + c.after);
    }
    for (const ByteChange& c : diff.bytes) {
        lines.push_back("#" + std::string(c.field->name));
    }
    return lines;
}

class CompareRecordsCase : public ::testing::TestWithParam<DiffCase> {};

TEST_P(CompareRecordsCase, ListsWhatTheSheetShowsDifferently) {
    const DiffCase& c = GetParam();
    const TParamFileRecord before = Sample();
    TParamFileRecord after = before;
    c.change(after);
    // Without new sums, an edited setting would also be reported as a checksum that does not fit
    // its block. The image is a copy, so it has to be put back with SetImage.
    if (c.fixChecksums) {
        TParamImage image = after.Image();
        image[kOffsetChecksumA] = ComputeChecksumA(image);
        image[kOffsetChecksumB] = ComputeChecksumB(image);
        after.SetImage(image);
    }
    ComparedRecord b = FileOf(after);
    // Clearing the band byte turns the second side into a station's image, which has no band to
    // compare.
    if (c.againstStation) {
        b.bandByte.reset();
    }
    const RecordComparison diff = CompareRecords(FileOf(before), b);
    EXPECT_EQ(Describe(diff), c.expected);
    EXPECT_EQ(diff.Identical(), c.expected.empty());
}

// A difference that a sheet field can show is listed under the field; what no field shows is
// listed as a byte. So bit 0 of byte 18 is the 700 transmit tone, while bit 4 belongs to no box
// and comes out as #TxToneMask. Sums that changed only to follow their block are not listed. The
// rows that change byte 30 need no new sums, as it lies outside both blocks.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CompareRecordsCase,
    ::testing::Values(
        DiffCase{"Identical", [](TParamFileRecord&) {}, true, false, {}},
        DiffCase{
            "Setting", [](TParamFileRecord& r) { r.bytes[15] = 5; }, true, false, {"squelch 3>5"}},
        DiffCase{"TwoSettingsInBothBlocks",
                 [](TParamFileRecord& r) {
                     // Byte 20 lies under the first sum and byte 27 under the second, so both sums
                     // have to be renewed for this row.
                     r.bytes[20] = 19;
                     r.bytes[27] = 127;
                 },
                 true,
                 false,
                 {"rx_time 12>19", "tx_limit 90>127"}},
        DiffCase{"HalfSeconds",
                 [](TParamFileRecord& r) { r.bytes[28] = 6; },
                 true,
                 false,
                 {"call_duration 2.5>3.0"}},
        DiffCase{"ReceiveFrequency",
                 [](TParamFileRecord& r) { r.bytes[0] = 6; },
                 true,
                 false,
                 {"ch1_rx 151825>151875"}},
        DiffCase{"TransmitFrequency",
                 [](TParamFileRecord& r) { r.bytes[11] = 170; },
                 true,
                 false,
                 {"ch6_tx 155650>155975"}},
        DiffCase{"TransmitTone",
                 [](TParamFileRecord& r) { r.bytes[18] |= 0x01; },
                 true,
                 false,
                 {"tx_tone_700 0>1"}},
        DiffCase{"ReceiveToneOppositeBit",
                 [](TParamFileRecord& r) { r.bytes[21] &= ~0x08; },
                 true,
                 false,
                 {"rx_tone_700 1>0"}},
        DiffCase{"PasswordOnly",
                 [](TParamFileRecord& r) { r.bytes[12] = 0x99; },
                 true,
                 false,
                 {"password 250417>250499"}},
        DiffCase{"BandOnly",
                 [](TParamFileRecord& r) { r.bytes[30] = 0; },
                 false,
                 false,
                 {"band vhf>hf"}},
        DiffCase{"AnyBandByteButOneIsHf",
                 [](TParamFileRecord& r) { r.bytes[30] = 2; },
                 false,
                 false,
                 {"band vhf>hf"}},
        DiffCase{"BandNotComparedWithAStation",
                 [](TParamFileRecord& r) { r.bytes[30] = 0; },
                 false,
                 true,
                 {}},
        DiffCase{"ChecksumThatDoesNotMatch",
                 [](TParamFileRecord& r) { r.bytes[23] ^= 0xFF; },
                 false,
                 false,
                 {"#ChecksumA"}},
        DiffCase{"FixedByte",
                 [](TParamFileRecord& r) { r.bytes[24] = 11; },
                 true,
                 false,
                 {"#FixedBytes[1]"}},
        DiffCase{"UnusedToneBits",
                 [](TParamFileRecord& r) { r.bytes[18] |= 0x10; },
                 true,
                 false,
                 {"#TxToneMask"}}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- The sheet's side of a comparison, and taking the other's values onto it. ----

// A sheet filled from `seed` (sheet/SheetFilling.h), in `band`.
void Fill(ParamSheet& sheet, int seed, Band band) {
    // FormCreate comes first, as in the other tests here, and the band last, so that the caller's
    // choice stands.
    sheet.FormCreate();
    test::FillSheet(sheet, seed);
    sheet.SetBand(band);
}

TEST(SheetFieldValues, EachFieldTakesAnothersValueAndNothingElseChanges) {
    ParamSheet from;
    Fill(from, 2, Band::HF);
    for (const SheetField& field : kSheetFields) {
        SCOPED_TRACE(std::string(field.key));
        ParamSheet sheet;
        Fill(sheet, 1, Band::VHF);
        // The other seed's value; a tone box the two seeds share is turned over.
        std::string value = SheetFieldValue(from, field);
        // A tone box has just two values, so two seeds can easily agree on one. Turning it over
        // keeps the check below meaningful; the other fields must differ between the seeds by
        // themselves.
        if (field.place == FieldPlace::ToneBox && value == SheetFieldValue(sheet, field)) {
            value = value == "1" ? "0" : "1";
        }
        ASSERT_NE(SheetFieldValue(sheet, field), value);
        SetSheetFieldValue(sheet, field, value);
        for (const SheetField& other : kSheetFields) {
            // The reference sheet is filled afresh and never written to, so a setter that spills
            // into a neighbouring field shows up as a difference there.
            ParamSheet untouched;
            Fill(untouched, 1, Band::VHF);
            EXPECT_EQ(SheetFieldValue(sheet, other),
                      &other == &field ? value : SheetFieldValue(untouched, other))
                << other.key;
        }
    }
}

TEST(ComparedSheet, IsTheRecordSavingWritesAndLeavesTheSheetAsItIs) {
    ParamSheet sheet;
    Fill(sheet, 4, Band::HF);
    sheet.StringGrid2.SetCells(1, kRowSquelch, "9");  // the range checks would wipe it
    // The texts are taken with the 9 still in its cell, so a comparison that ran the range checks
    // on the caller's own sheet would be caught.
    const std::vector<std::string> before = test::ValueTexts(sheet);
    const ComparedRecord compared = ComparedOfSheet(sheet);
    EXPECT_EQ(test::ValueTexts(sheet), before);
    EXPECT_EQ(sheet.ChosenBand(), Band::HF);

    // Saving may wipe the out-of-range 9, so it is done on a second sheet filled the same way. The
    // comparison must reach the same bytes without that effect on its sheet.
    ParamSheet saved;
    Fill(saved, 4, Band::HF);
    saved.StringGrid2.SetCells(1, kRowSquelch, "9");
    const TParamFileRecord record = RecordFromSheet(saved);
    EXPECT_EQ(compared.image.bytes, record.Image().bytes);
    EXPECT_EQ(compared.bandByte, std::optional<std::uint8_t>(kBandByteHF));
    EXPECT_TRUE(CompareRecords(compared, ComparedOfFile(record)).Identical());
}

// What the window's "На аркуш" does row by row: once every differing field of the other
// is on the sheet, the sheet compares identical with it - through every kind of field,
// the band and the password included.
TEST(ComparedSheet, TakingEachDifferingFieldMakesItIdentical) {
    for (const bool station : {false, true}) {
        SCOPED_TRACE(station ? "station" : "file");
        ParamSheet sheet;
        Fill(sheet, 1, Band::VHF);
        ComparedRecord other = ComparedOfFile(RecordOfImage(test::SheetImage(6), Band::HF));
        if (station) {
            other.bandByte.reset();
        }
        const RecordComparison first = CompareRecords(ComparedOfSheet(sheet), other);
        // This guards the test itself: with only a few differing fields, the loop below would
        // prove little.
        ASSERT_GE(first.fields.size(), 10u);
        EXPECT_TRUE(first.bytes.empty());
        // Fields are listed in the order of the table, where the band comes first. A station has
        // no band to compare, so there the squelch leads.
        EXPECT_EQ(first.fields.front().field->key, station ? "squelch" : "band");
        // The loop walks the first comparison and does not compare again after each step, so
        // taking one field over must not undo or alter another. The sheet was the first argument,
        // which makes the other record's value the one in after.
        for (const FieldChange& change : first.fields) {
            SetSheetFieldValue(sheet, *change.field, change.after);
        }
        EXPECT_TRUE(CompareRecords(ComparedOfSheet(sheet), other).Identical())
            << ChangeList(CompareRecords(ComparedOfSheet(sheet), other));
    }
}

TEST(ShownBytes, ThePasswordsBytesAndItsChecksumAreHiddenUnlessAsked) {
    const TParamImage image = Sample().Image();
    for (std::size_t offset = 0; offset < kImageSize; ++offset) {
        // The first sum is hidden along with the password, because it would give away part of it.
        // In the sample, 0x87 less the other bytes of its block leaves 0x40, which is 0x17 + 0x04
        // + 0x25.
        const bool hidden = (offset >= kOffsetPassword && offset < kOffsetPassword + 3) ||
                            offset == kOffsetChecksumA;
        EXPECT_EQ(ShownByteText(image, offset, false), hidden ? "**" : HexByte(image[offset]))
            << offset;
        EXPECT_EQ(ShownByteText(image, offset, true), HexByte(image[offset])) << offset;
    }
}

}  // namespace
}  // namespace de4

// Sheet to image to sheet, and image to sheet to image.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "image/Codec.h"
#include "sheet/SheetTesting.h"
#include "support/Matchers.h"

namespace de4 {
namespace {

// An image as BuildImage could have made it: valid packed BCD in the password, no high
// bits in the tone masks, the fixed bytes and matching checksums.
TParamImage Canonical(TParamImage image) {
    // The sheet has four boxes per mask, so the high bits would be lost on the way through it.
    image[18] &= 0x0F;
    image[21] &= 0x0F;
    image[24] = 10;
    image[25] = 20;
    image[26] = 30;
    // Both checksums come last: the first sums the masks cut above, the second the fixed bytes.
    // Computed earlier, they would not match the finished image.
    image[23] = ComputeChecksumA(image);
    image[29] = ComputeChecksumB(image);
    return image;
}

// Packs a number from 0 to 99 into two decimal nibbles: 47 gives 4 * 16 + 7 = 0x47. Above 99 the
// high nibble would no longer be a decimal digit.
std::uint8_t Bcd(int n) {
    return static_cast<std::uint8_t>((n / 10) * 16 + n % 10);
}

// Uses a new sheet for each image, so the rebuilt bytes can come just from the texts and boxes
// that LoadImage wrote.
TParamImage LoadedAndRebuilt(const TParamImage& image) {
    ParamSheet sheet;
    sheet.FormCreate();
    LoadImage(sheet, image);
    return BuildImage(sheet);
}

TEST(RoundTrip, EveryByteValueSurvivesInEveryField) {
    for (int v = 0; v <= 255; ++v) {
        TParamImage image;
        for (std::size_t i = 0; i < kImageSize; ++i) {
            image[i] = static_cast<std::uint8_t>(v);
        }
        // The password cannot hold an arbitrary byte, so it gets decimal pairs instead. The shifts
        // by 33 and 67 keep the three bytes different, e.g. 00, 33 and 67 for v = 0, and so show
        // an exchange.
        image[12] = Bcd(v % 100);
        image[13] = Bcd((v + 33) % 100);
        image[14] = Bcd((v + 67) % 100);
        image = Canonical(image);
        ASSERT_THAT(LoadedAndRebuilt(image), test::SameImage(image)) << "byte value " << v;
    }
}

TEST(RoundTrip, RandomCanonicalImagesSurvive) {
    std::mt19937 random(20240611);  // fixed seed: the same images every run
    // Drawn as int and cast later, because std::uniform_int_distribution is not defined for 8-bit
    // types.
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> pair(0, 99);
    for (int n = 0; n < 500; ++n) {
        TParamImage image;
        for (std::size_t i = 0; i < kImageSize; ++i) {
            image[i] = static_cast<std::uint8_t>(byte(random));
        }
        // Replaces the three password bytes drawn above with valid pairs; a nibble above 9 would
        // come back as 1.
        for (std::size_t i = 12; i <= 14; ++i) {
            image[i] = Bcd(pair(random));
        }
        image = Canonical(image);
        ASSERT_THAT(LoadedAndRebuilt(image), test::SameImage(image)) << "image " << n;
    }
}

TEST(RoundTrip, WhatTheSheetCannotHoldIsDroppedOrRecomputed) {
    const TParamImage base = Canonical(TParamImage{});
    const struct {
        const char* name;
        std::size_t offset;
        std::uint8_t loaded;
        std::uint8_t rebuilt;
    } rows[] = {{"TxMaskHighBits", 18, 0xF5, 0x05},       {"RxMaskHighBits", 21, 0x80, 0x00},
                {"PasswordNibbleAbove9", 14, 0x3C, 0x31}, {"PasswordFF", 12, 0xFF, 0x11},
                {"WrongChecksumA", 23, 0x00, base[23]},   {"WrongFixedByte", 25, 0x99, 20},
                {"WrongChecksumB", 29, 0x00, base[29]}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TParamImage image = base;
        // The checksums are not adjusted to the changed byte, which LoadImage accepts.
        image[r.offset] = r.loaded;
        TParamImage expected = base;
        expected[r.offset] = r.rebuilt;
        // Recomputes the checksums, since the rebuilt byte counts in them: 0x05 at offset 18
        // raises ChecksumA by 5.
        expected = Canonical(expected);
        const TParamImage rebuilt = LoadedAndRebuilt(image);
        EXPECT_EQ(int{rebuilt[r.offset]}, int{r.rebuilt});
        EXPECT_THAT(rebuilt, test::SameImage(expected));
    }
}

TEST(RoundTrip, ATypedSheetComesBackInLoadedForm) {
    ParamSheet typed;
    typed.FormCreate();
    const char* frequencies[12] = {"151725", "151750", "152000", "152025", "153400", "153425",
                                   "155000", "155975", "156000", "157500", "158075", "158100"};
    for (int i = 0; i < 12; ++i) {
        // Fills row by row, receive before transmit: index 5 is column 2, row 3.
        typed.StringGrid1.SetCells(1 + i % 2, 1 + i / 2, frequencies[i]);
    }
    const struct {
        int row;
        const char* typed;
        const char* loaded;
    } settings[] = {{1, "7", "7"},     {2, "0", "0"},          {3, "5", "5"},
                    {4, "6", "6"},     {5, "07", "7"},    // the leading zero is lost
                    {6, "12 ", "12"},  {7, "3 ", "3.0"},  // seconds come back with ".0"
                    {8, "255", "255"}, {9, "907142", "907142"}};
    for (const auto& s : settings) {
        typed.StringGrid2.SetCells(1, s.row, s.typed);
    }
    for (int box : {2, 3, 5, 8}) {
        typed.SetChecked(box, true);
    }

    ParamSheet loaded;
    loaded.FormCreate();
    // BuildImage also cuts the typed sheet, so row 6 there is "12" from now on. The settings are
    // therefore compared with the table and not with that sheet.
    LoadImage(loaded, BuildImage(typed));
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(loaded.StringGrid1.Cells(1 + i % 2, 1 + i / 2), frequencies[i]);
    }
    for (const auto& s : settings) {
        EXPECT_EQ(loaded.StringGrid2.Cells(1, s.row), s.loaded) << "row " << s.row;
    }
    for (int box = 1; box <= 8; ++box) {
        EXPECT_EQ(loaded.Checked(box), typed.Checked(box)) << "box " << box;
    }
}

}  // namespace
}  // namespace de4

// The image with its password hidden: what a card, a trace or a shared journal shows.
#include <gtest/gtest.h>

#include "image/Codec.h"
#include "sheet/SheetTesting.h"
#include "support/Matchers.h"

namespace de4 {
namespace {

// Builds images of one sheet that differ only in the password cell, so a masked image can be held
// against a known one. The tests pin three things: masking gives what password 000000 would have
// built, it carries an existing checksum error over, and it leaves the other bytes alone.
TParamImage ImageWithPassword(const char* password) {
    ParamSheet sheet;
    sheet.FormCreate();
    sheet.StringGrid1.SetCells(1, 1, "152000");
    sheet.StringGrid2.SetCells(1, 1, "7");
    sheet.StringGrid2.SetCells(1, 9, password);
    return BuildImage(sheet);
}

TEST(PasswordMask, TheImageOfTheSameSheetWithPasswordZero) {
    const TParamImage secret = ImageWithPassword("907142");
    const TParamImage masked = WithPasswordMasked(secret);
    EXPECT_THAT(masked, test::SameImage(ImageWithPassword("000000")));
    EXPECT_TRUE(ChecksumsMatch(masked));
    EXPECT_EQ(PasswordText(masked), "000000");
    EXPECT_THAT(WithPasswordMasked(masked), test::SameImage(masked));
}

TEST(PasswordMask, AWrongChecksumStaysWrongByAsMuch) {
    TParamImage secret = ImageWithPassword("995599");
    // The cast wraps at 256, so a stored 254 would become 1; the subtraction below wraps back the
    // same way and still gives 3.
    secret[kOffsetChecksumA] = static_cast<std::uint8_t>(secret[kOffsetChecksumA] + 3);
    const TParamImage masked = WithPasswordMasked(secret);
    EXPECT_FALSE(ChecksumsMatch(masked));
    EXPECT_EQ(static_cast<std::uint8_t>(masked[kOffsetChecksumA] - ComputeChecksumA(masked)), 3);
    EXPECT_EQ(masked[kOffsetChecksumB], secret[kOffsetChecksumB]);
}

TEST(PasswordMask, OnlyThePasswordAndChecksumAChange) {
    const TParamImage secret = ImageWithPassword("123456");
    const TParamImage masked = WithPasswordMasked(secret);
    for (std::size_t i = 0; i < kImageSize; ++i) {
        // Checksum A is exempt too, because it follows the password bytes.
        const bool covered =
            (i >= kOffsetPassword && i < kOffsetPassword + 3) || i == kOffsetChecksumA;
        if (!covered) {
            EXPECT_EQ(masked[i], secret[i]) << "offset " << i;
        }
    }
}

}  // namespace
}  // namespace de4

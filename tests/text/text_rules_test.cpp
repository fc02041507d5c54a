// How cell texts are read as numbers and how numbers are written back: the whole-number
// and decimal rules, the blank cut, the password digits and the frequency code.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

#include "sheet/SheetTesting.h"
#include "text/TextRules.h"

namespace de4 {
namespace {

// ---- TextToInt ------------------------------------------------------------------------

struct IntRow {
    const char* name;
    const char* text;
    // 0 is also the answer for a text that is refused, so a row expecting 0 cannot tell a refusal
    // from a real zero.
    std::int32_t value;
};

// Leading blanks and one sign are accepted; anything else that is not a digit turns the whole text
// into 0, with no partial reading: "7a" is 0, not 7. A value outside 32 bits gives 0 too, neither
// wrapped nor clamped. The limit is on the value and not on the length, as the long run of zeros
// before 12 shows. The comma-locale test goes through this table again.
const IntRow kIntRows[] = {
    {"Empty", "", 0},
    {"OnlyBlanks", "   ", 0},
    {"Digit", "7", 7},
    {"LeadingZeros", "0007", 7},
    {"LeadingBlanksSkipped", "  7", 7},
    {"PlusSign", "+7", 7},
    {"MinusSign", "-7", -7},
    {"BlanksThenSign", "  -7", -7},
    {"TrailingBlankMakesZero", "7 ", 0},
    {"InnerBlankMakesZero", "1 5", 0},
    {"BlankAfterSign", "- 7", 0},
    {"TwoSigns", "+-7", 0},
    {"SignAlone", "-", 0},
    {"Letter", "7a", 0},
    {"DecimalPoint", "7.5", 0},
    {"TabIsNoBlank", "\t7", 0},
    {"CyrillicLetter", "Ж7", 0},
    {"Int32Max", "2147483647", 2147483647},
    {"Int32MaxPlusOne", "2147483648", 0},
    {"Int32Min", "-2147483648", INT32_MIN},
    {"Int32MinMinusOne", "-2147483649", 0},
    {"TwentyDigits", "99999999999999999999", 0},
    {"LongLeadingZerosStillFit", "0000000000000000000012", 12},
};

class TextToIntRows : public ::testing::TestWithParam<IntRow> {};

TEST_P(TextToIntRows, ReadsTheWholeText) {
    EXPECT_EQ(TextToInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextToIntRows, ::testing::ValuesIn(kIntRows), test::RowName());

// ---- TextToReal -----------------------------------------------------------------------

struct RealRow {
    const char* name;
    const char* text;
    double value;
};

// A point needs digits on both sides and an exponent needs at least one digit, or the result is 0.
// The forms that strtod would take, such as "0x1A", "inf" and "nan", are refused, and 1e400, too
// large for a double, gives 0 rather than infinity.
const RealRow kRealRows[] = {
    {"Empty", "", 0.0},
    {"OnlyBlanks", "  ", 0.0},
    {"Whole", "3", 3.0},
    {"Fraction", "2.5", 2.5},
    {"LeadingZeros", "007.50", 7.5},
    {"LeadingBlanks", "  2.5", 2.5},
    {"PlusSign", "+2.5", 2.5},
    {"MinusSign", "-2.5", -2.5},
    {"TrailingBlankMakesZero", "2.5 ", 0.0},
    {"NoDigitsAfterPoint", "5.", 0.0},
    {"NoDigitsBeforePoint", ".5", 0.0},
    {"CommaIsNoDecimalPoint", "2,5", 0.0},
    {"TwoPoints", "1.5.2", 0.0},
    {"Exponent", "1e3", 1000.0},
    {"CapitalExponentWithSign", "1E+2", 100.0},
    {"NegativeExponent", "2.5e-1", 0.25},
    {"ExponentWithoutDigits", "1e", 0.0},
    {"ExponentSignWithoutDigits", "1e+", 0.0},
    {"ExponentAlone", "e5", 0.0},
    {"BlankBeforeExponent", "1 e5", 0.0},
    {"Overflow", "1e400", 0.0},
    {"Underflow", "1e-400", 0.0},
    {"Hex", "0x1A", 0.0},
    {"Infinity", "inf", 0.0},
    {"NotANumber", "nan", 0.0},
};

class TextToRealRows : public ::testing::TestWithParam<RealRow> {};

TEST_P(TextToRealRows, ReadsTheWholeText) {
    // This comparison allows for rounding in the last places but fails on a NaN, so a "nan" let
    // through would show.
    EXPECT_DOUBLE_EQ(TextToReal(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextToRealRows, ::testing::ValuesIn(kRealRows), test::RowName());

// ---- under a locale with a decimal comma ----------------------------------------------

// Switches the C and C++ global locales to one whose decimal separator is a comma, and
// back to "C" at the end. Empty when no such locale is installed.
class CommaLocale {
  public:
    // Tries each name by really setting it, since installed names differ between systems; a name
    // that is unknown returns null and changes nothing. The C locale is back at "C" on return,
    // whether or not a name was found.
    static std::optional<std::string> Find() {
        for (const char* name :
             {"uk_UA.UTF-8", "uk_UA.utf8", "ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8",
              // Windows names them by language and country.
              "Ukrainian_Ukraine.1251", "German_Germany.1252", "uk-UA", "de-DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                // Read before the reset below, because a later setlocale may overwrite what
                // localeconv points at.
                const bool comma = std::localeconv()->decimal_point[0] == ',';
                std::setlocale(LC_ALL, "C");
                if (comma) {
                    return name;
                }
            }
        }
        return std::nullopt;
    }

    explicit CommaLocale(const std::string& name) {
        // Set first and separately: if the C++ call below throws, the C locale already has its
        // comma and the test still means something.
        std::setlocale(LC_ALL, name.c_str());
        try {
            std::locale::global(std::locale(name));
        } catch (const std::runtime_error&) {
            // The C++ library knows no named locales (MinGW's): the C locale alone.
        }
    }
    // Goes back to "C", not to whatever was set before, and runs on an early return from a failed
    // ASSERT too, so later tests do not inherit the comma.
    ~CommaLocale() {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
    // A copy would reset the global locales when it was destroyed, while the original was still in
    // use.
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
};

TEST(TextRulesUnderCommaLocale, ReadAndWriteWithAPointAsBefore) {
    const std::optional<std::string> name = CommaLocale::Find();
    if (!name) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    const CommaLocale locale(*name);
    // Without a comma in force the rows below would pass and prove nothing, so the test stops
    // here.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    for (const IntRow& r : kIntRows) {
        EXPECT_EQ(TextToInt(r.text), r.value) << r.name;
    }
    for (const RealRow& r : kRealRows) {
        EXPECT_DOUBLE_EQ(TextToReal(r.text), r.value) << r.name;
    }
    // Writing is checked as well: a locale-aware formatter could give "1,5" here, or group the
    // digits of 155975.
    EXPECT_EQ(HalfSecondText(3), "1.5");
    EXPECT_EQ(HalfSecondText(255), "127.5");
    EXPECT_EQ(NumberText(255), "255");
    EXPECT_EQ(FrequencyText(170), "155975");
}

// ---- blank cut ------------------------------------------------------------------------

struct CutRow {
    const char* name;
    const char* text;
    // Counted from 1, in characters: the blank in "Ж 9" is character 2 although it is the third
    // byte.
    std::size_t position;
    const char* cut;
};

class BlankCutRows : public ::testing::TestWithParam<CutRow> {};

// When the character at the position is a blank, it goes together with all that follows: "1 5" cut
// at 2 leaves "1", but at 3 it stays whole because a 5 stands there. Blanks before the position
// are kept, so "6  " cut at 3 is "6 ". A position of 0 or past the end changes nothing.
TEST_P(BlankCutRows, CutsOnlyAtItsPosition) {
    EXPECT_EQ(BlankCut(GetParam().text, GetParam().position), GetParam().cut);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BlankCutRows,
    ::testing::Values(
        CutRow{"TypedOneOfTwo", "7 ", 2, "7"}, CutRow{"TypedTwoOfThree", "12 ", 3, "12"},
        CutRow{"NoBlankThere", "12", 2, "12"}, CutRow{"LeadingBlankUntouched", " 5", 2, " 5"},
        CutRow{"LooksOnlyAtThePosition", "1 5", 2, "1"},
        CutRow{"BlankAtThirdLeftForTheSecondCut", "1 5", 3, "1 5"},
        CutRow{"CutToABlank", "  5", 2, " "}, CutRow{"ShorterTextUnchanged", "7", 2, "7"},
        CutRow{"EmptyUnchanged", "", 2, ""}, CutRow{"KeepsWhatFollowsNothing", "6  ", 3, "6 "},
        // Positions count characters: "Ж" is one.
        CutRow{"CountsCharacters", "Ж 9", 2, "Ж"}, CutRow{"PositionZeroNeverCuts", " 5", 0, " 5"}),
    test::RowName());

// ---- password digits ------------------------------------------------------------------

TEST(HexPairToByte, PacksTwoDigitsHighNibbleFirst) {
    // The first character fills the high nibble and the second the low one; a missing character or
    // one such as "x" or "-" counts as 0, so "9" gives 0x90 and "-1" gives 0x01. A third character
    // is ignored.
    const struct {
        const char* text;
        std::uint8_t byte;
    } rows[] = {{"12", 0x12}, {"99", 0x99},  {"00", 0x00}, {"", 0x00},
                {"9", 0x90},  {" 5", 0x05},  {"5 ", 0x50}, {"x9", 0x09},
                {"9x", 0x90}, {"123", 0x12}, {"Ж5", 0x05}, {"-1", 0x01}};
    for (const auto& r : rows) {
        EXPECT_EQ(HexPairToByte(r.text), r.byte) << '"' << r.text << '"';
    }
}

// Each nibble is read by itself: 0x3C is 3 * 10 + 1 = 31, and 0xFF is 11.
TEST(BcdToNumber, ReadsANibbleAbove9AsTheDigit1) {
    const struct {
        std::uint8_t byte;
        std::uint8_t number;
    } rows[] = {{0x00, 0},  {0x07, 7}, {0x10, 10}, {0x42, 42}, {0x99, 99}, {0x3C, 31},
                {0xA0, 10}, {0x0A, 1}, {0xA5, 15}, {0x5A, 51}, {0xFF, 11}, {0xF9, 19}};
    for (const auto& r : rows) {
        EXPECT_EQ(BcdToNumber(r.byte), r.number) << "byte " << int{r.byte};
    }
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end. With each nibble giving at most 9, no byte can exceed 99.
    for (int b = 0; b <= 255; ++b) {
        EXPECT_LE(BcdToNumber(static_cast<std::uint8_t>(b)), 99) << b;
    }
}

// ---- frequency code -------------------------------------------------------------------

TEST(FrequencyCode, DividesTowardZeroAndKeepsTheLowByte) {
    // The code is (kHz - 151725) / 25 cut to its low byte, so frequencies 6400 kHz apart share
    // one: 158125 gives 256, which becomes 0. Below the base, 151700 gives -1, kept as 0xFF.
    // INT32_MIN minus the base wraps to 2147331923, and a 25th of that ends in 0x9C.
    const struct {
        std::int32_t kHz;
        std::uint8_t code;
    } rows[] = {
        {151725, 0},
        {151750, 1},
        {151749, 0},
        {155975, 170},
        {158100, 255},
        {158125, 0},
        {151710, 0},  // -15 div 25 is 0, not -1
        {151700, 0xFF},
        {0, 0x4B},        // -6069
        {-151725, 0x96},  // -12138
        // The subtraction wraps in 32 bits at both ends.
        {INT32_MAX, 0x9C},
        {INT32_MIN, 0x9C},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(FrequencyCode(r.kHz), r.code) << r.kHz << " kHz";
    }
}

TEST(TextForms, AreThePlainDecimalForms) {
    EXPECT_EQ(NumberText(0), "0");
    EXPECT_EQ(NumberText(7), "7");
    EXPECT_EQ(NumberText(255), "255");
    // Frequency is 151725 + 25 * b, so 171 gives 156000, and the half-second form is b / 2 with
    // one decimal even when whole: 4 is "2.0".
    const struct {
        std::uint8_t b;
        const char* frequency;
        const char* halfSeconds;
    } rows[] = {{0, "151725", "0.0"},    {1, "151750", "0.5"},    {3, "151800", "1.5"},
                {4, "151825", "2.0"},    {30, "152475", "15.0"},  {170, "155975", "85.0"},
                {171, "156000", "85.5"}, {255, "158100", "127.5"}};
    for (const auto& r : rows) {
        // The braces make the failure message print the byte as a number instead of a character.
        EXPECT_EQ(FrequencyText(r.b), r.frequency) << int{r.b};
        EXPECT_EQ(HalfSecondText(r.b), r.halfSeconds) << int{r.b};
    }
}

}  // namespace
}  // namespace de4

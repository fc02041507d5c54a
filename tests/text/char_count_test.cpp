// The character helpers behind every "first six characters" and "p-th character" rule
// of the sheet. Texts are UTF-8; the helpers count characters, not bytes.
#include <gtest/gtest.h>

#include <string>

#include "sheet/SheetTesting.h"
#include "text/Text.h"

namespace de4 {
namespace {

// Runs the text helpers over two tables: a row holds one text with the answers expected of it, and
// one parameterised body puts each row of its table through the helpers. The first table asks for
// a text's length, its first characters and the character at one position, so the three answers
// have to agree on where a character begins. The second asks only whether a control character
// stands anywhere in the text.
struct CharRow {
    const char* name;
    std::string text;
    std::size_t count;
    // May be more than the text has: six of the two characters of "7 " give the whole text.
    std::size_t firstN;
    std::string firstChars;  // FirstChars(text, firstN)
    // Counted from 1, so position 6 of "151725" is "5"; position 0 and positions past the end give
    // an empty string.
    std::size_t pos;
    std::string charAt;  // CharAt(text, pos)
};

class CharHelpers : public ::testing::TestWithParam<CharRow> {};

TEST_P(CharHelpers, CountCharactersNotBytes) {
    const CharRow& r = GetParam();
    EXPECT_EQ(CharCount(r.text), r.count);
    EXPECT_EQ(FirstChars(r.text, r.firstN), r.firstChars);
    EXPECT_EQ(CharAt(r.text, r.pos), r.charAt);
}

// "ЧАСТОТА" has 7 letters in 14 bytes, so a count of bytes would answer 14, and six bytes would
// end after the third letter.
INSTANTIATE_TEST_SUITE_P(
    Texts, CharHelpers,
    ::testing::Values(CharRow{"Empty", "", 0, 6, "", 1, ""},
                      CharRow{"Digits", "151725", 6, 4, "1517", 6, "5"},
                      CharRow{"HeadingIsSevenLetters", "ЧАСТОТА", 7, 6, "ЧАСТОТ", 7, "А"},
                      CharRow{"PositionZeroIsNothing", "ПАРОЛЬ", 6, 0, "", 0, ""},
                      CharRow{"PastTheEnd", "7 ", 2, 6, "7 ", 3, ""},
                      CharRow{"MixedScripts", "1Ж 2", 4, 2, "1Ж", 3, " "},
                      // A lead byte without its continuation is one character; so is a
                      // stray continuation byte. No byte is lost or shared.
                      CharRow{"TruncatedLetter",
                              "\xD0"
                              "7",
                              2, 1, "\xD0", 2, "7"},
                      CharRow{"StrayContinuationBytes",
                              "\x80\x80"
                              "5",
                              3, 2, "\x80\x80", 3, "5"}),
    test::RowName());

struct ControlRow {
    const char* name;
    // A std::string with a given length, since the Nul row has a zero byte inside that would end a
    // plain C string.
    std::string text;
    bool control;
};

class ControlCharacters : public ::testing::TestWithParam<ControlRow> {};

TEST_P(ControlCharacters, AreFoundWhereverTheyStand) {
    EXPECT_EQ(HasControlCharacter(GetParam().text), GetParam().control);
}

// Beyond ASCII it is the decoded character that counts: C2 85 is a control, a lone 85 is not.
// Literals are split after an escape because a hex escape would swallow the digit that follows.
INSTANTIATE_TEST_SUITE_P(Texts, ControlCharacters,
                         ::testing::Values(ControlRow{"Empty", "", false},
                                           ControlRow{"CyrillicAndLatin", "пост-1 Łódź №7", false},
                                           ControlRow{"Newline", "post-1\npost-2", true},
                                           ControlRow{"CarriageReturn", "post\r", true},
                                           ControlRow{"Tab", "\tpost", true},
                                           ControlRow{"Nul", std::string("po\0st", 5), true},
                                           ControlRow{"Escape", "\x1B[2Jpost", true},
                                           ControlRow{"Delete", "post\x7F", true},
                                           ControlRow{"C1NextLine", "post\xC2\x85", true},
                                           ControlRow{"NoBreakSpaceIsNotOne",
                                                      "post\xC2\xA0"
                                                      "1",
                                                      false},
                                           ControlRow{"LineSeparator",
                                                      "post\xE2\x80\xA8"
                                                      "1",
                                                      true},
                                           ControlRow{"StrayByteIsNotOne", "post\x85", false}),
                         test::RowName());

}  // namespace
}  // namespace de4

// The encodings a table comes in: UTF-8 as it is, Windows-1251 decoded (what Excel on a
// Ukrainian Windows saves as "CSV"), and every other form refused by name with the line
// where it shows and the hint to save it as CSV UTF-8.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <iconv.h>
#endif

#include <string>
#include <vector>

#include "csv/Csv.h"
#include "csv/Encoding.h"
#include "sheet/SheetTesting.h"

namespace de4::csv {
namespace {

// Named rows print as their name (sheet/SheetTesting.h).
using de4::PrintTo;

using namespace std::string_literals;

// "пост-1" and "піст-1" in Windows-1251: the same bytes but one, which UTF-8 reads as
// invalid either way.
const std::string kPost1Cp1251 = "\xEF\xEE\xF1\xF2-1";
// The byte 0xB3 is the Ukrainian і where the constant above has 0xEE, the о. A label check that
// loses this one byte would take two stations for one.
const std::string kPist1Cp1251 = "\xEF\xB3\xF1\xF2-1";

// One table that must be refused. The text is a std::string because several rows hold NUL bytes:
// the s literals keep them, while a plain character pointer would end at the first.
struct RefusedTable {
    const char* name;
    std::string text;
    int line;
    const char* says;  // what the message names
};

class RefusesWhatIsNoUtf8Table : public ::testing::TestWithParam<RefusedTable> {};

TEST_P(RefusesWhatIsNoUtf8Table, ByNameWithTheLineAndTheHint) {
    const RefusedTable& c = GetParam();
    Table table;
    // The header is filled beforehand so that the last check can show that a refusal leaves the
    // caller's table as it was.
    table.header.cells = {"untouched"};
    const ParseResult result = ParseTable(c.text, table);
    // Fatal, because the line and the message checked below have a meaning only for a refusal.
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.line, c.line);
    EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("save it as CSV UTF-8"), std::string::npos) << result.error;
    EXPECT_EQ(table.header.cells, std::vector<std::string>{"untouched"});
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RefusesWhatIsNoUtf8Table,
    ::testing::Values(
        RefusedTable{"Utf16LittleEndianWithBom", "\xFF\xFEl\0a\0b\0,\0x\0\r\0\n\0"s, 1, "UTF-16"},
        RefusedTable{"Utf16BigEndianWithBom", "\xFE\xFF\0l\0a\0,\0x\0\n"s, 1, "UTF-16"},
        RefusedTable{"Utf16WithoutBom", "l\0a\0b\0e\0l\0,\0x\0\r\0\n\0s\0t\0\r\0\n\0"s, 1,
                     "UTF-16 without a byte-order mark"},
        RefusedTable{"Utf32WithBom", "\xFF\xFE\0\0l\0\0\0\n\0\0\0"s, 1, "UTF-32"},
        RefusedTable{"ANulByteInUtf8", "label,squelch\r\nst-1,1\r\nst\0-2,2\r\n"s, 3, "NUL"},
        RefusedTable{"CarriageReturnLineEnds", "label,squelch\rst-1,1\rst-2,2\r", 1,
                     "carriage return alone"},
        RefusedTable{"Utf8BomBeforeWindows1251", "\xEF\xBB\xBFlabel\r\nst-1\r\n" + kPost1Cp1251, 3,
                     "starts as UTF-8"},
        RefusedTable{"NeitherUtf8NorWindows1251", "label\n" + kPost1Cp1251 + "\n\x98-2\n", 2,
                     "neither UTF-8 nor Windows-1251"}),
    test::RowName());

TEST(TableEncoding, Windows1251IsDecodedSoThatLabelsStayApart) {
    Table table;
    // No argument names the separator, so rows of two cells come out only if the parser finds the
    // semicolon from the text itself.
    const ParseResult result =
        ParseTable("label;squelch\r\n" + kPost1Cp1251 + ";1\r\n" + kPist1Cp1251 + ";2\r\n", table);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(table.encoding, TextEncoding::Windows1251);
    ASSERT_EQ(table.rows.size(), 2u);
    // Putting one substitute character for whatever is not UTF-8 would make these two labels
    // equal; comparing the whole cells rules that out.
    EXPECT_EQ(table.rows[0].cells, (std::vector<std::string>{"пост-1", "1"}));
    EXPECT_EQ(table.rows[1].cells, (std::vector<std::string>{"піст-1", "2"}));

    // UTF-8 is read as it is, with its byte-order mark or without, whatever it holds.
    for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
        // The same table object is parsed into again, so these checks also show that a parse sets
        // the encoding anew after Windows-1251 and replaces the old rows: two are expected, not
        // four.
        ASSERT_TRUE(ParseTable(bom + "label\nпост-1\nŁódź 🙂\n", table).ok);
        EXPECT_EQ(table.encoding, TextEncoding::Utf8);
        ASSERT_EQ(table.rows.size(), 2u);
        EXPECT_EQ(table.rows[0].cells[0], "пост-1");
        EXPECT_EQ(table.rows[1].cells[0], "Łódź 🙂");
    }
}

struct Utf8Case {
    const char* name;
    std::string text;
    std::size_t badAt;  // npos: well-formed
};

class Utf8Check : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Check, FindsTheFirstByteThatBreaksIt) {
    const Utf8Case& c = GetParam();
    // A value no row expects, so an IsUtf8 that refuses a text without setting the position is
    // noticed.
    std::size_t badAt = 12345;
    const bool valid = IsUtf8(c.text, badAt);
    EXPECT_EQ(valid, c.badAt == std::string::npos);
    // The position is compared for malformed text only; what it holds after a valid text is left
    // open here.
    if (!valid) {
        EXPECT_EQ(badAt, c.badAt);
    }
}

// The expected position is that of the sequence's lead byte, not of the byte that disappoints: E2
// 82 followed by z gives 0, not 2. Overlong forms are refused although they would yield a number:
// C1 BF would be 0x7F and E0 80 AF would be 0x2F. ED A0 80 would be the surrogate U+D800. F4 8F BF
// BF is U+10FFFF, the last code point, and F4 90 80 80 would be 0x110000, one past it.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Check,
    ::testing::Values(Utf8Case{"Ascii", "label,1", std::string::npos},
                      Utf8Case{"EveryLength", "a\xD0\xBF\xE2\x82\xAC\xF0\x9F\x99\x82",
                               std::string::npos},
                      Utf8Case{"HighestCodePoint", "\xF4\x8F\xBF\xBF", std::string::npos},
                      Utf8Case{"StrayContinuation", "ab\x80", 2}, Utf8Case{"CutShort", "ab\xD0", 2},
                      Utf8Case{"CutShortBeforeAscii", "\xE2\x82z", 0},
                      Utf8Case{"OverlongTwoBytes", "\xC1\xBF", 0},
                      Utf8Case{"OverlongThreeBytes", "x\xE0\x80\xAF", 1},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", 0},
                      Utf8Case{"PastTheLastCodePoint", "\xF4\x90\x80\x80", 0},
                      Utf8Case{"NoSuchLead", "ok\xFF", 2}),
    test::RowName());

#if !defined(_WIN32)
// Every byte of the code page against the system's own converter.
TEST(TableEncoding, Windows1251DecodesAsTheSystemsConverterDoes) {
    // iconv_open takes the target encoding first and the source second.
    iconv_t convert = ::iconv_open("UTF-8", "CP1251");
    ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1));
    // Starts at 1: the NUL byte, which ParseTable refuses in any case, is not compared.
    for (int b = 1; b < 256; ++b) {
        std::string in(1, static_cast<char>(b));
        std::string ours;
        std::size_t badAt = 0;
        const bool decoded = DecodeWindows1251(in, ours, badAt);
        char out[8] = {};
        char* inPtr = in.data();
        char* outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        // iconv moves outPtr past what it wrote, so the range from out to outPtr is its result.
        // The call with null pointers that follows puts the converter back into its initial state,
        // so that a refused byte cannot affect the next one.
        const bool theirs = ::iconv(convert, &inPtr, &inLeft, &outPtr, &outLeft) != std::size_t(-1);
        ::iconv(convert, nullptr, nullptr, nullptr, nullptr);
        // Both must refuse the same bytes, not just agree on those they decode.
        EXPECT_EQ(decoded, theirs) << "byte " << b;
        if (decoded && theirs) {
            EXPECT_EQ(ours, std::string(out, outPtr)) << "byte " << b;
        } else if (!decoded) {
            EXPECT_EQ(badAt, 0u);
        }
    }
    ::iconv_close(convert);
}
#endif

}  // namespace
}  // namespace de4::csv

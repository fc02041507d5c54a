// File names carried as text: valid UTF-8 reads as its characters, anything else comes
// back byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "files/FileNames.h"

namespace de4 {
namespace {

TEST(FileNames, TextAndBackGivesTheSameBytes) {
    const struct {
        const char* name;
        std::string bytes;
        std::u16string text;  // empty: only the round trip is checked
    } rows[] = {
        {"plain", "sheet.dat", u"sheet.dat"},
        {"Cyrillic in UTF-8", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD1\x96\xD1\x82.dat",
         u"привіт.dat"},
        {"outside the basic plane", "\xF0\x9F\x93\xBB.dat", u"\U0001F4FB.dat"},
        {"Windows Cyrillic code page", "\xCF\xF0\xE8\xE2\xB3\xF2.dat",
         u"\xDCCF\xDCF0\xDCE8\xDCE2\xDCB3\xDCF2.dat"},
        {"a sequence cut short at the end", "ab\xD0", u"ab\xDCD0"},
        {"a lead byte followed by another lead", "\xE2\xD0\xBF", u"\xDCE2п"},
        {"an overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
        {"an encoded surrogate", "\xED\xB3\x8F", u"\xDCED\xDCB3\xDC8F"},
        {"a four-byte form above U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        {"a valid character then a stray byte", "\xD0\xBF\xBF", u"п\xDCBF"},
        {"every byte value",
         [] {
             std::string all;
             for (int b = 1; b < 256; ++b) {
                 all += static_cast<char>(b);
             }
             return all;
         }(),
         u""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::u16string text = FileNameText(row.bytes);
        if (!row.text.empty()) {
            EXPECT_EQ(text, row.text);
        }
        EXPECT_EQ(FileNameBytes(text), row.bytes);
    }
}

TEST(FileNames, TextFromElsewhereIsEncodedAsUtf8) {
    EXPECT_EQ(FileNameBytes(u"привіт.dat"), "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD1\x96\xD1\x82.dat");
    // A lone surrogate that no decoding gives stands for nothing: the replacement character.
    EXPECT_EQ(FileNameBytes(u"a\xD800"
                            u"b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(FileNameBytes(u"\xDC41"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace de4

// Comparisons of images, records and sheets that say what differs, field by field:
//
//   EXPECT_THAT(got, test::SameImage(want));
//     ... 25 FixedBytes[2] got 0x15, want 0x14; 29 ChecksumB got 0x6F, want 0x6E
//   EXPECT_THAT(SheetSnapshot(sheet), test::SameSheet(before));
//     ... StringGrid2.Cells[1,5] got "7", want "19"; CheckBox3 got true, want false
//
// and printers that show an image as one line of hex instead of gtest's byte dump.
#pragma once

#include <gmock/gmock.h>

#include <ostream>
#include <string>

#include "files/ParamFile.h"
#include "image/ParamImage.h"
#include "support/SheetSnapshot.h"
#include "text/Hex.h"

namespace de4 {

inline void PrintTo(const TParamImage& image, std::ostream* os) {
    *os << '{' << HexBytes(image.bytes) << '}';
}

inline void PrintTo(const TParamFileRecord& record, std::ostream* os) {
    *os << '{' << HexBytes(record.bytes) << '}';
}

}  // namespace de4

namespace de4::test {

// "<offset> <field> got 0x.., want 0x.." for each byte that differs, "; " apart.
inline std::string ImageDifferences(const TParamImage& got, const TParamImage& want) {
    std::string text;
    for (const ImageField& field : kImageLayout) {
        if (got[field.offset] == want[field.offset]) {
            continue;
        }
        text += text.empty() ? "" : "; ";
        text += std::to_string(field.offset) + " " + std::string(field.name) + " got " +
                HexByte(got[field.offset]) + ", want " + HexByte(want[field.offset]);
    }
    return text;
}

// The same for a record: the image's fields, then the band byte.
inline std::string RecordDifferences(const TParamFileRecord& got, const TParamFileRecord& want) {
    std::string text = ImageDifferences(got.Image(), want.Image());
    if (got.BandByte() != want.BandByte()) {
        text += text.empty() ? "" : "; ";
        text += std::to_string(kOffsetBand) + " Band got " + HexByte(got.BandByte()) + ", want " +
                HexByte(want.BandByte());
    }
    return text;
}

// Each cell, box and the band in which two sheets differ.
inline std::string SheetDifferences(const SheetSnapshot& got, const SheetSnapshot& want) {
    std::string text;
    const auto add = [&text](const std::string& what) {
        text += text.empty() ? "" : "; ";
        text += what;
    };
    for (std::size_t i = 0; i < got.cells.size() && i < want.cells.size(); ++i) {
        if (got.cells[i] != want.cells[i]) {
            add(SheetSnapshot::CellName(i) + " got \"" + got.cells[i] + "\", want \"" +
                want.cells[i] + "\"");
        }
    }
    for (std::size_t i = 0; i < got.checks.size() && i < want.checks.size(); ++i) {
        if (got.checks[i] != want.checks[i]) {
            add("CheckBox" + std::to_string(i + 1) + " got " + (got.checks[i] ? "true" : "false") +
                ", want " + (want.checks[i] ? "true" : "false"));
        }
    }
    if (got.band != want.band) {
        add(std::string("band got ") + (got.band == Band::VHF ? "VHF" : "HF") + ", want " +
            (want.band == Band::VHF ? "VHF" : "HF"));
    }
    return text;
}

MATCHER_P(SameImage, want, "is the image " + ::testing::PrintToString(want)) {
    const std::string differences = ImageDifferences(arg, want);
    *result_listener << differences;
    return differences.empty();
}

MATCHER_P(SameRecord, want, "is the record " + ::testing::PrintToString(want)) {
    const std::string differences = RecordDifferences(arg, want);
    *result_listener << differences;
    return differences.empty();
}

MATCHER_P(SameSheet, want, "shows the same sheet") {
    const std::string differences = SheetDifferences(arg, want);
    *result_listener << differences;
    return differences.empty();
}

}  // namespace de4::test

// Two records compared field by field, as the sheet would show them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/ParamFile.h"
#include "image/ParamImage.h"
#include "sheet/ParamSheet.h"
#include "sheet/SheetFields.h"

namespace de4 {

// What is compared: an image, and the band byte where the image came from a file (a
// station's memory carries no band, so the band is compared only between two files).
struct ComparedRecord {
    TParamImage image;
    std::optional<std::uint8_t> bandByte;
};

// A file's record: its image and its band byte.
ComparedRecord ComparedOfFile(const TParamFileRecord& record);

// The record the sheet would be saved as ("ЗАПИС": the range checks, BuildImage and the
// band byte), made on a copy: the sheet itself stays as it is, values the checks would
// wipe included.
ComparedRecord ComparedOfSheet(const ParamSheet& sheet);

struct FieldChange {
    const SheetField* field;
    std::string before;  // the value's stable form (SheetFieldValue)
    std::string after;
};

// A byte that differs where the sheet shows no difference: a checksum that does not match
// its block, a fixed byte, the unused bits of a tone mask, a password nibble above 9.
struct ByteChange {
    const ImageField* field;
    std::uint8_t before;
    std::uint8_t after;
};

struct RecordComparison {
    std::vector<FieldChange> fields;  // in the order of kSheetFields
    std::vector<ByteChange> bytes;    // in offset order
    bool Identical() const { return fields.empty() && bytes.empty(); }
};

// Loads each image onto a sheet of its own and compares the fields; then the bytes the
// sheet does not show. Checksum bytes are listed only when one of the two does not match
// its block (otherwise they follow the fields that changed).
RecordComparison CompareRecords(const ComparedRecord& before, const ComparedRecord& after);

// What differs, as a verify's line names it: the keys of the fields (in the order of
// kSheetFields), then the names of the bytes (ImageField::name, in offset order).
std::vector<std::string> DifferingNames(const RecordComparison& differences);

// The changes on one line, as the journal's table says them: "squelch 6→3, password
// changed, ch1_rx 152000→151825" (the password's value never shown); "" when none.
std::string ChangeList(const RecordComparison& differences);

// The sheet's values of a record by field (the band only when it has one).
std::vector<std::pair<const SheetField*, std::string>> RecordValues(const ComparedRecord& record);

// A value for people: with its unit ("151825 кГц", "12 с"), "[x]" or "[ ]" for a check
// box, "УКХ" or "КХ" for the band, and the password as "******" unless `showPassword`.
std::string ShownValue(const SheetField& field, const std::string& value, bool showPassword);

inline constexpr std::string_view kMaskedPassword = "******";

// The byte at `offset` as a comparison whose password is hidden may show it: the
// password's bytes and ChecksumA, which sums them, are hidden (nothing) unless
// `showPassword`.
std::optional<std::uint8_t> ShownByte(const TParamImage& image, std::size_t offset,
                                      bool showPassword);

// The same as text: "0x3F", or "**" where it is hidden.
std::string ShownByteText(const TParamImage& image, std::size_t offset, bool showPassword);

}  // namespace de4

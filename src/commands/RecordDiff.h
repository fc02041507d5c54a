// Two records compared field by field, as the sheet would show them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/ParamImage.h"
#include "sheet/SheetFields.h"

namespace de4 {

// What is compared: an image, and the band byte where the image came from a file (a
// station's memory carries no band, so the band is compared only between two files).
struct ComparedRecord {
    TParamImage image;
    std::optional<std::uint8_t> bandByte;
};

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

// The sheet's values of a record by field (the band only when it has one).
std::vector<std::pair<const SheetField*, std::string>> RecordValues(const ComparedRecord& record);

// A value for people: with its unit ("151825 кГц", "12 с"), "[x]" or "[ ]" for a check
// box, "УКХ" or "КХ" for the band, and the password as "******" unless `showPassword`.
std::string ShownValue(const SheetField& field, const std::string& value, bool showPassword);

inline constexpr std::string_view kMaskedPassword = "******";

}  // namespace de4

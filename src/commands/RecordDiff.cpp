/*
 * Compares two records through the sheet and words the result for people. Each record is loaded
 * onto its own sheet and the field values are compared as text, then the raw bytes are searched
 * for differences that no listed field accounts for. The resulting RecordComparison feeds
 * DifferingNames and ChangeList. The Shown functions format single values and bytes, hiding the
 * password on request.
 */
#include "commands/RecordDiff.h"

#include <algorithm>
#include <cstdio>

#include "commands/Commands.h"
#include "files/ParamFile.h"
#include "image/Codec.h"
#include "text/Hex.h"

namespace de4 {
namespace {

// Starts from a fresh sheet, so nothing of an earlier record remains. Without a band byte the band
// stays as FormCreate and LoadImage leave it, which is why callers skip the band field in that
// case.
void LoadOnto(ParamSheet& sheet, const ComparedRecord& record) {
    sheet.FormCreate();
    LoadImage(sheet, record.image);
    if (record.bandByte) {
        // BandOfRecord takes a whole record, so the byte travels in an otherwise default one.
        TParamFileRecord file;
        file.SetBandByte(*record.bandByte);
        sheet.SetBand(BandOfRecord(file));
    }
}

// Whether the layout entry feeds the sheet field.
bool Feeds(const ImageField& byte, const SheetField& field) {
    switch (byte.source) {
        case Source::ChannelGrid:
            return field.place == FieldPlace::Channel && field.col == byte.col &&
                   field.row == byte.row;
        case Source::SettingsGrid:
            return field.place == FieldPlace::Setting && field.row == byte.row;
        case Source::CheckBoxes:
            // The two tone masks share one source, so the encoding decides: TxToneMask answers for
            // boxes up to 4, the other for those from 5. A change of box 6 alone therefore does
            // not account for a differing TxToneMask byte.
            return field.place == FieldPlace::ToneBox &&
                   (byte.encoding == Encoding::TxToneMask ? field.box <= 4 : field.box >= 5);
        // No field stands for such a byte, so a difference in it is not hidden behind a field
        // change.
        case Source::None:
            return false;
    }
    return false;
}

// Everything the user can change on a sheet, written onto a fresh one.
void CopySheet(const ParamSheet& from, ParamSheet& to) {
    to.FormCreate();
    for (const SheetField& field : kSheetFields) {
        SetSheetFieldValue(to, field, SheetFieldValue(from, field));
    }
}

}  // namespace

ComparedRecord ComparedOfFile(const TParamFileRecord& record) {
    return {record.Image(), record.BandByte()};
}

ComparedRecord ComparedOfSheet(const ParamSheet& sheet) {
    // The copy takes whatever RecordFromSheet does to its sheet; the caller's sheet is const and
    // stays as it is.
    ParamSheet copy;
    CopySheet(sheet, copy);
    return ComparedOfFile(RecordFromSheet(copy));
}

std::vector<std::pair<const SheetField*, std::string>> RecordValues(const ComparedRecord& record) {
    ParamSheet sheet;
    LoadOnto(sheet, record);
    std::vector<std::pair<const SheetField*, std::string>> values;
    for (const SheetField& field : kSheetFields) {
        if (field.place == FieldPlace::Band && !record.bandByte) {
            continue;
        }
        values.emplace_back(&field, SheetFieldValue(sheet, field));
    }
    return values;
}

RecordComparison CompareRecords(const ComparedRecord& before, const ComparedRecord& after) {
    ParamSheet a;
    ParamSheet b;
    LoadOnto(a, before);
    LoadOnto(b, after);

    RecordComparison result;
    for (const SheetField& field : kSheetFields) {
        if (field.place == FieldPlace::Band && (!before.bandByte || !after.bandByte)) {
            continue;
        }
        std::string x = SheetFieldValue(a, field);
        std::string y = SheetFieldValue(b, field);
        if (x != y) {
            // The entry points into kSheetFields instead of copying the field; the strings can be
            // moved because they are not used again.
            result.fields.push_back({&field, std::move(x), std::move(y)});
        }
    }

    // Both images have to be consistent. If either is not, a differing checksum byte goes on to
    // the test below, whichever side is at fault.
    const bool checksumsFollow = ChecksumsMatch(before.image) && ChecksumsMatch(after.image);
    for (const ImageField& byte : kImageLayout) {
        const std::uint8_t x = before.image[byte.offset];
        const std::uint8_t y = after.image[byte.offset];
        if (x == y) {
            continue;
        }
        const bool checksum =
            byte.encoding == Encoding::ChecksumA || byte.encoding == Encoding::ChecksumB;
        if (checksum && checksumsFollow) {
            continue;
        }
        // A byte is left out when a changed field already accounts for it, so a field stored in
        // several bytes gives one entry, not one more for each byte. What remains differs without
        // changing any shown value.
        const bool shown = std::any_of(result.fields.begin(), result.fields.end(),
                                       [&](const FieldChange& c) { return Feeds(byte, *c.field); });
        if (!shown) {
            result.bytes.push_back({&byte, x, y});
        }
    }
    return result;
}

std::vector<std::string> DifferingNames(const RecordComparison& differences) {
    std::vector<std::string> names;
    for (const FieldChange& change : differences.fields) {
        names.emplace_back(change.field->key);
    }
    for (const ByteChange& change : differences.bytes) {
        names.emplace_back(change.field->name);
    }
    return names;
}

std::string ChangeList(const RecordComparison& differences) {
    std::string text;
    const auto add = [&text](const std::string& part) {
        // The separator goes before each part except the first, so fields and bytes join into one
        // list with no trailing comma.
        text += (text.empty() ? "" : ", ") + part;
    };
    for (const FieldChange& c : differences.fields) {
        if (c.field->place == FieldPlace::Setting && c.field->row == kRowPassword) {
            add("password changed");
        } else {
            add(std::string(c.field->key) + " " + c.before + "\u2192" + c.after);
        }
    }
    for (const ByteChange& c : differences.bytes) {
        // The longest text is 8 bytes in UTF-8 (a space, two digits, three for the arrow, two
        // digits) plus the terminator, so 16 is enough. 0x3f to 0x0a gives " 3f→0a".
        char hex[16];
        std::snprintf(hex, sizeof hex, " %02x\u2192%02x", c.before, c.after);
        add(std::string(c.field->name) + hex);
    }
    return text;
}

std::string ShownValue(const SheetField& field, const std::string& value, bool showPassword) {
    switch (field.place) {
        case FieldPlace::Band:
            // Any value other than "vhf" is shown as kBandHf.
            return std::string(value == "vhf" ? kBandVhf : kBandHf);
        case FieldPlace::ToneBox:
            return value == "1" ? "[x]" : "[ ]";
        case FieldPlace::Setting:
            if (field.row == kRowPassword && !showPassword) {
                return std::string(kMaskedPassword);
            }
            // Other settings, and the password when it may be shown, get their unit just as
            // channel values do.
            [[fallthrough]];
        case FieldPlace::Channel:
            return field.unit.empty() ? value : value + " " + std::string(field.unit);
    }
    return value;
}

std::optional<std::uint8_t> ShownByte(const TParamImage& image, std::size_t offset,
                                      bool showPassword) {
    // The password takes three bytes, so the upper bound is exclusive: kOffsetPassword + 2 is the
    // last one hidden. ChecksumA is withheld too, since with the rest of its block in view the sum
    // would narrow down the password.
    const bool password = offset >= kOffsetPassword && offset < kOffsetPassword + 3;
    if (!showPassword && (password || offset == kOffsetChecksumA)) {
        return std::nullopt;
    }
    // The offset is not checked here, so callers must keep it within the image.
    return image[offset];
}

std::string ShownByteText(const TParamImage& image, std::size_t offset, bool showPassword) {
    // Leaves the decision to ShownByte, so the text and the value hide the same offsets.
    const std::optional<std::uint8_t> byte = ShownByte(image, offset, showPassword);
    return byte ? HexByte(*byte) : "**";
}

}  // namespace de4

// The .dat parameter file: one 31-byte record, the parameter image and then the band,
// with no header, signature, version or trailer.
//
// What the menu commands do with it, in the order the window runs them:
//   saving ("ЗАПИС", N4Click): RecordFromSheet (commands/Commands.h), then the save
//     dialog, then WriteParamFile. A cancelled dialog leaves no file touched, but the range checks
//     of RecordFromSheet have already run on the sheet.
//   loading ("ЧИТАННЯ", N3Click): the open dialog, then LoadParamFile (or ReadParamFile
//     and LoadRecordIntoSheet), then the band switch with the window's layout handlers
//     for the band it returns. A failure leaves the sheet and the band as they were.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/FileAccess.h"
#include "image/ParamImage.h"
#include "sheet/ParamSheet.h"

namespace de4 {

inline constexpr std::size_t kRecordSize = 31;
inline constexpr std::size_t kOffsetBand = 30;
inline constexpr std::uint8_t kBandByteVHF = 1;  // saved when RadioButton1 ("УКХ") is checked
inline constexpr std::uint8_t kBandByteHF = 0;   // saved when RadioButton2 ("КХ") is checked

// The whole content of a .dat file: offsets 0..29 the TParamImage byte for byte (both
// checksums included), offset 30 the band byte.
struct TParamFileRecord {
    std::array<std::uint8_t, kRecordSize> bytes{};

    TParamImage Image() const;
    void SetImage(const TParamImage& image);
    std::uint8_t BandByte() const { return bytes[kOffsetBand]; }
    void SetBandByte(std::uint8_t value) { bytes[kOffsetBand] = value; }

    friend bool operator==(const TParamFileRecord&, const TParamFileRecord&) = default;
};
static_assert(sizeof(TParamFileRecord) == kRecordSize);

// The band a record loads as: a band byte of 1 is VHF, every other value HF.
Band BandOfRecord(const TParamFileRecord& record);

// Reads the record: the first 31 bytes of the file, whatever follows them ignored.
// Nothing in it is verified (checksums, fixed bytes, ranges). The file is opened for
// reading only. A file of fewer than 31 bytes fails with ReadBeyondEnd; on any failure
// `out` is left as it was.
FileResult ReadParamFile(FileAccess& files, const std::string& path, TParamFileRecord& out);

// Makes the record the whole content of the file, creating it or replacing an existing
// one without asking; atomic as FileAccess::ReplaceContent is (a failed save leaves an
// earlier file intact). A read-only file or a folder at the path is refused with
// AccessDenied.
FileResult WriteParamFile(FileAccess& files, const std::string& path,
                          const TParamFileRecord& record);

// Shows the record's image on the sheet (LoadImage: every channel cell, settings value
// and tone-call check box is replaced) and returns the band the window should switch to.
// The band of the sheet is not touched: applying it, with its layout, is the caller's.
Band LoadRecordIntoSheet(ParamSheet& sheet, const TParamFileRecord& record);

// Loading as a whole, short of the band switch: ReadParamFile, then LoadRecordIntoSheet.
// On success `band` is the record's band; on failure neither the sheet nor `band` is
// changed.
FileResult LoadParamFile(FileAccess& files, const std::string& path, ParamSheet& sheet, Band& band);

}  // namespace de4

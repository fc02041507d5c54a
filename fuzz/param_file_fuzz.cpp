// The .dat reader on any file content, of any length.
//
// Input: the whole content of the file.
//
// What must hold: a file of at least 31 bytes reads as its first 31 bytes; a shorter one
// fails with "Read beyond end of file" and leaves the record as it was. Loading it into
// a sheet either fails and leaves every value of the sheet as it was, or shows the image
// exactly as LoadImage does and names the band of the last record byte (1 VHF, anything
// else HF) without switching the sheet's band itself. Saving the loaded sheet writes a
// record that reads back unchanged, with both checksums right and the sheet's band.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "MemoryFiles.h"
#include "commands/Commands.h"
#include "files/ParamFile.h"
#include "image/Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using de4::fuzz::SheetSnapshot;
    const std::span<const std::uint8_t> input(data, size);
    de4::fuzz::MemoryFiles files;
    files.files["sheet.dat"].assign(data, data + size);
    const bool whole = size >= de4::kRecordSize;

    de4::TParamFileRecord record;
    record.bytes.fill(0xA5);
    const de4::TParamFileRecord before = record;
    const de4::FileResult read = de4::ReadParamFile(files, "sheet.dat", record);
    DE4_FUZZ_CHECK(files.lastMaxBytes >= de4::kRecordSize,
                   "asked for fewer bytes than a record holds", input);
    if (whole) {
        DE4_FUZZ_CHECK(read.Succeeded(), "a whole record failed: " + read.Message(), input);
        DE4_FUZZ_CHECK(std::equal(record.bytes.begin(), record.bytes.end(), data),
                       "the record is not the first 31 bytes", input);
    } else {
        DE4_FUZZ_CHECK(read.failure == de4::FileFailure::ReadBeyondEnd &&
                           read.Message() == "Read beyond end of file",
                       "a short file gave \"" + read.Message() + "\"", input);
        DE4_FUZZ_CHECK(record == before, "a failed read changed the record", input);
    }

    de4::ParamSheet sheet;
    de4::fuzz::FillWithMarkers(sheet);
    const SheetSnapshot untouched = SheetSnapshot::Of(sheet);
    de4::Band band = de4::Band::VHF;
    const de4::FileResult loaded = de4::LoadParamFile(files, "sheet.dat", sheet, band);
    DE4_FUZZ_CHECK(loaded.failure == read.failure, "loading and reading disagree", input);
    if (!whole) {
        DE4_FUZZ_CHECK(SheetSnapshot::Of(sheet) == untouched, "a failed load changed the sheet",
                       input);
        DE4_FUZZ_CHECK(band == de4::Band::VHF, "a failed load set the band", input);
        return 0;
    }

    de4::ParamSheet shown;
    de4::fuzz::FillWithMarkers(shown);
    de4::LoadImage(shown, record.Image());
    DE4_FUZZ_CHECK(SheetSnapshot::Of(sheet) == SheetSnapshot::Of(shown),
                   "the loaded sheet is not what LoadImage shows", input);
    const de4::Band wantBand = data[de4::kOffsetBand] == 1 ? de4::Band::VHF : de4::Band::HF;
    DE4_FUZZ_CHECK(band == wantBand,
                   "wrong band for band byte " + std::to_string(data[de4::kOffsetBand]), input);
    DE4_FUZZ_CHECK(sheet.ChosenBand() == untouched.band, "the load switched the sheet's band",
                   input);

    // The window applies the band, then the user saves the sheet again.
    sheet.SetBand(band);
    const de4::TParamFileRecord saved = de4::RecordFromSheet(sheet);
    DE4_FUZZ_CHECK(de4::ChecksumsMatch(saved.Image()), "a saved record has a wrong checksum",
                   input);
    DE4_FUZZ_CHECK(saved.BandByte() == (band == de4::Band::VHF ? 1 : 0),
                   "a saved record has the wrong band byte", input);
    const de4::FileResult written = de4::WriteParamFile(files, "copy.dat", saved);
    DE4_FUZZ_CHECK(written.Succeeded() && files.files["copy.dat"].size() == de4::kRecordSize,
                   "saving did not write one record", input);
    de4::TParamFileRecord reread;
    const de4::FileResult back = de4::ReadParamFile(files, "copy.dat", reread);
    DE4_FUZZ_CHECK(back.Succeeded() && reread == saved, "a saved record reads back differently",
                   input);
    return 0;
}

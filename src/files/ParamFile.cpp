/*
 * Moves the 31-byte record between a file and the parameter sheet. FileAccess does the reading and
 * writing, LoadImage fills the sheet from the image part, and the last byte gives the band.
 * LoadParamFile joins the two halves and touches the sheet only after a whole record has been
 * read.
 */
#include "files/ParamFile.h"

#include <algorithm>
#include <vector>

#include "image/Codec.h"

namespace de4 {

TParamImage TParamFileRecord::Image() const {
    TParamImage image;
    std::copy_n(bytes.begin(), kImageSize, image.bytes.begin());
    return image;
}

void TParamFileRecord::SetImage(const TParamImage& image) {
    // Fills offsets 0..29 only, so the band byte may be set before or after.
    std::copy(image.bytes.begin(), image.bytes.end(), bytes.begin());
}

Band BandOfRecord(const TParamFileRecord& record) {
    return record.BandByte() == kBandByteVHF ? Band::VHF : Band::HF;
}

FileResult ReadParamFile(FileAccess& files, const std::string& path, TParamFileRecord& out) {
    std::vector<std::uint8_t> data;
    const FileResult result = files.ReadPrefix(path, kRecordSize, data);
    if (!result.Succeeded()) {
        return result;
    }
    // A successful read may still be short, and copy_n below takes 31 bytes without looking at the
    // vector's size.
    if (data.size() < kRecordSize) {
        return FileResult::Fail(FileFailure::ReadBeyondEnd);
    }
    std::copy_n(data.begin(), kRecordSize, out.bytes.begin());
    return FileResult::Ok();
}

FileResult WriteParamFile(FileAccess& files, const std::string& path,
                          const TParamFileRecord& record) {
    return files.ReplaceContent(path, record.bytes);
}

Band LoadRecordIntoSheet(ParamSheet& sheet, const TParamFileRecord& record) {
    LoadImage(sheet, record.Image());
    return BandOfRecord(record);
}

FileResult LoadParamFile(FileAccess& files, const std::string& path, ParamSheet& sheet,
                         Band& band) {
    TParamFileRecord record;
    const FileResult result = ReadParamFile(files, path, record);
    if (result.Succeeded()) {
        band = LoadRecordIntoSheet(sheet, record);
    }
    return result;
}

}  // namespace de4

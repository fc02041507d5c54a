/*
 * Joins the sheet, codec, file and link calls into whole operations. Saving a sheet and
 * programming it both take their image from CheckedImage, and both ways of making a record go
 * through RecordOfImage. Nothing is kept between calls, and failures come back in the returned
 * result.
 */
#include "commands/Commands.h"

#include "image/Codec.h"

namespace de4 {

TParamImage CheckedImage(ParamSheet& sheet) {
    // This must come before BuildImage, or the image would carry values that the check then wipes
    // from the sheet.
    sheet.ValidateSettings(1, 10);
    return BuildImage(sheet);
}

std::uint8_t BandByte(Band band) {
    return band == Band::VHF ? kBandByteVHF : kBandByteHF;
}

TParamFileRecord RecordOfImage(const TParamImage& image, Band band) {
    TParamFileRecord record;
    record.SetImage(image);
    record.SetBandByte(BandByte(band));
    return record;
}

TParamFileRecord RecordFromSheet(ParamSheet& sheet) {
    return RecordOfImage(CheckedImage(sheet), sheet.ChosenBand());
}

void ShowRecordOnSheet(ParamSheet& sheet, const TParamFileRecord& record) {
    sheet.FormCreate();
    sheet.SetBand(LoadRecordIntoSheet(sheet, record));
}

ProgramRun ProgramSheet(RadioLink& link, ParamSheet& sheet) {
    if (link.ExchangeRunning()) {
        return {LinkResult::Fail(LinkFailure::Busy), {}};
    }
    ProgramRun run;
    // Stored before sending, so the caller still has the image when the link reports a failure.
    run.image = CheckedImage(sheet);
    run.result = link.ProgramImage(run.image);
    return run;
}

LinkResult ReadStation(RadioLink& link, TParamImage& out) {
    return link.ReadImage(out);
}

LinkResult ReadStationOntoSheet(RadioLink& link, ParamSheet& sheet) {
    // Reading into a local image keeps a failed read away from the sheet.
    TParamImage image;
    LinkResult read = ReadStation(link, image);
    if (read) {
        LoadImage(sheet, image);
    }
    return read;
}

FileResult SaveRecord(FileAccess& files, const std::string& path, const TParamFileRecord& record) {
    return WriteParamFile(files, path, record);
}

FileResult SaveImage(FileAccess& files, const std::string& path, const TParamImage& image,
                     Band band) {
    return SaveRecord(files, path, RecordOfImage(image, band));
}

}  // namespace de4

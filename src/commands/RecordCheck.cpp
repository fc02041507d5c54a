/*
 * Loads a parameter file and lists what is wrong with its content. LoadCheckedRecord reads the
 * record, then measures the file, and passes both findings to RecordFaults, which works on the
 * record alone.
 */
#include "commands/RecordCheck.h"

#include "image/ParamImage.h"

namespace de4 {

std::vector<RecordFault> RecordFaults(const TParamFileRecord& record, bool longerThanRecord) {
    std::vector<RecordFault> faults;
    if (longerThanRecord) {
        faults.push_back(RecordFault::LongerThanRecord);
    }
    // The tests are independent and run in enum order, so one record can collect several faults,
    // already sorted.
    if (record.BandByte() != kBandByteVHF && record.BandByte() != kBandByteHF) {
        faults.push_back(RecordFault::UnknownBand);
    }
    const TParamImage image = record.Image();
    if (image[kOffsetChecksumA] != ComputeChecksumA(image)) {
        faults.push_back(RecordFault::WrongChecksumA);
    }
    if (image[kOffsetChecksumB] != ComputeChecksumB(image)) {
        faults.push_back(RecordFault::WrongChecksumB);
    }
    return faults;
}

FileResult LoadCheckedRecord(FileAccess& files, const std::string& path, LoadedRecord& out) {
    TParamFileRecord record;
    const FileResult loaded = ReadParamFile(files, path, record);
    if (!loaded.Succeeded()) {
        return loaded;
    }
    // One byte past the record tells a longer file from one of exactly 31 bytes.
    std::vector<std::uint8_t> prefix;
    const FileResult measured = files.ReadPrefix(path, kRecordSize + 1, prefix);
    if (!measured.Succeeded()) {
        return measured;
    }
    // Reached only once both reads succeeded, so a failure cannot leave `out` half filled. Faults
    // still return Ok; the caller has to look at them.
    out.record = record;
    out.faults = RecordFaults(record, prefix.size() > kRecordSize);
    return FileResult::Ok();
}

}  // namespace de4

// What is wrong with a parameter file as de4prog never saves one: the check of a loaded
// record that the window and de4tool both make before they use it.
//
// Loading itself stays as the file layer has it (ReadParamFile: the first 31 bytes, a
// shorter file refused). A file that loads may still be no record of de4prog's: a CSV
// table or any text of 31 bytes or more loads as well. What saving writes is always 31
// bytes, with a band byte of 1 or 0 and both checksums matching their blocks; a file
// that is not so is named with its faults, and each front end says them in its own words
// and asks (the window) or refuses unless told to go on (de4tool's --force).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/FileAccess.h"
#include "files/ParamFile.h"

namespace de4 {

enum class RecordFault : std::uint8_t {
    LongerThanRecord,  // the file holds more than the 31 bytes of a record
    UnknownBand,       // the band byte is neither 1 (VHF) nor 0 (HF)
    WrongChecksumA,    // ChecksumA is not the sum of block A
    WrongChecksumB,    // ChecksumB is not the sum of block B
};

struct LoadedRecord {
    TParamFileRecord record;
    std::vector<RecordFault> faults;  // in the order above; empty for a sound record

    bool Sound() const { return faults.empty(); }
};

// The faults of a record, given whether its file was longer than the record.
std::vector<RecordFault> RecordFaults(const TParamFileRecord& record, bool longerThanRecord);

// Loads the file as ReadParamFile does (its failures are the result) and checks what it
// holds. On failure `out` is left as it was.
FileResult LoadCheckedRecord(FileAccess& files, const std::string& path, LoadedRecord& out);

}  // namespace de4

// What the sheet is compared with: a station's memory or a file's record.
#pragma once

#include <QString>
#include <cstdint>

#include "commands/RecordDiff.h"

namespace de4 {

struct ComparedSource {
    enum class Kind : std::uint8_t { Station, File };
    Kind kind = Kind::Station;
    QString name;           // Station: the port ("com1"); File: the file's absolute path
    ComparedRecord record;  // a station's carries no band
    QString note;           // what is wrong with a file de4prog would not have saved so
};

}  // namespace de4

// de4tool's words for a parameter file that is no record as de4prog saves one
// (commands/RecordCheck.h): `program` refuses such a file unless --force, `show` and
// `diff` say what is wrong with it beside what they print.
#pragma once

#include <QJsonArray>
#include <QString>
#include <optional>

#include "commands/RecordCheck.h"
#include "files/FileAccess.h"

namespace de4::tool {

// "longer-than-record", "unknown-band", "wrong-checksum-a", "wrong-checksum-b".
QString RecordFaultKind(RecordFault fault);

// One fault in words: "it is longer than 31 bytes", "its band byte is 0x07, neither 0x01
// (VHF) nor 0x00 (HF)", "ChecksumA is 0x00 where block A sums to 0x33".
QString RecordFaultText(RecordFault fault, const TParamFileRecord& record);

// "not a parameter file as de4prog saves one: <each fault>; <...>".
QString RecordFaultsText(const LoadedRecord& loaded);

// [{"kind": ..., "message": ...}] for each fault; [] for a sound record.
QJsonArray RecordFaultsJson(const LoadedRecord& loaded);

// Loads `file` for a command that takes its sheet (fleet's --base, export). A file that
// cannot be read, or that is no record as de4prog saves one, is said on standard error and
// gives kExitFailure; with `force` such a record is taken all the same, its faults said.
std::optional<int> LoadSheetFile(const QString& command, FileAccess& files, const QString& file,
                                 bool force, TParamFileRecord& out);

}  // namespace de4::tool

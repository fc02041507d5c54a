// de4tool's words for a parameter file that is no record as de4prog saves one
// (commands/RecordCheck.h): `program` refuses such a file unless --force, `show` and
// `diff` say what is wrong with it beside what they print.
#pragma once

#include <QJsonArray>
#include <QString>
#include <optional>

#include "commands/RecordCheck.h"
#include "files/FileAccess.h"
#include "tool/Words.h"

namespace de4::tool {

// "longer-than-record", "unknown-band", "wrong-checksum-a", "wrong-checksum-b".
QString RecordFaultKind(RecordFault fault);

// One fault in words, spoken or as --json keeps it: "він довший за 31 байт" ("it is longer
// than 31 bytes"), "ChecksumA дорівнює 0x00, а сума блока A — 0x33".
QString RecordFaultText(RecordFault fault, const TParamFileRecord& record, Wording wording);

// "не такий файл параметрів, який зберігає de4prog: <each fault>; <...>", spoken.
QString RecordFaultsText(const LoadedRecord& loaded);

// [{"kind": ..., "message": ...}] for each fault; [] for a sound record.
QJsonArray RecordFaultsJson(const LoadedRecord& loaded);

// Loads `file` for a command that takes its sheet (fleet's --base, export). A file that
// cannot be read, or that is no record as de4prog saves one, is said on standard error and
// gives kExitFailure; with `force` such a record is taken all the same, its faults said.
std::optional<int> LoadSheetFile(const QString& command, FileAccess& files, const QString& file,
                                 bool force, TParamFileRecord& out);

}  // namespace de4::tool

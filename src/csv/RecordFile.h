// A record from a file, as "ЧИТАННЯ", the window's comparison and `de4tool diff` take one:
// a sheet table (a name ending in ".csv") by its first row through the sheet's cell
// rules, any other file as a .dat record, checked (commands/RecordCheck.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/RecordCheck.h"
#include "files/FileAccess.h"
#include "files/ParamFile.h"

namespace de4::csv {

// Whether the name is that of a sheet table: it ends in ".csv", in any case.
bool IsSheetTableName(std::string_view name);

// The record the first row of a sheet table gives, through the sheet's cell rules (a
// value the range checks would wipe is refused), or what is wrong with the table: the
// line where the text stops being CSV, a header's unknown column, a row's bad cells (each
// on a line of its own), or that the table has no row.
std::optional<TParamFileRecord> RecordOfTable(std::string_view text, std::string& error);

struct RecordFromFile {
    LoadedRecord loaded;                 // the record; a .dat file's faults with it
    FileResult file = FileResult::Ok();  // the file could not be read
    std::string tableError;              // the table gives no record (RecordOfTable)

    bool Succeeded() const { return file.Succeeded() && tableError.empty(); }
    // Why there is no record, without the closing "."; "" on success.
    std::string Message() const { return file.Succeeded() ? tableError : file.Message(); }
};

// Reads the file through `files`: a sheet table (of at most 16 MiB) by RecordOfTable,
// any other by LoadCheckedRecord.
RecordFromFile LoadRecordFile(FileAccess& files, const std::string& path);

}  // namespace de4::csv

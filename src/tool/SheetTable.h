// Reading a CSV table of sheets from a file, for `import` and `fleet`.
#pragma once

#include <QString>
#include <string>

#include "csv/Csv.h"
#include "files/FileAccess.h"

namespace de4::tool {

// Reads and parses the table. On failure returns false with `error` saying why, the file's
// own failure ("File not found") or the line where the text stops being CSV.
bool ReadSheetTable(FileAccess& files, const QString& path, csv::Table& table, QString& error);

// Tells on standard error how the table was read, when it was not UTF-8:
// "<command>: <path>: not UTF-8; read as Windows-1251 (Cyrillic)".
void NoteEncoding(const QString& command, const QString& path, const csv::Table& table);

}  // namespace de4::tool

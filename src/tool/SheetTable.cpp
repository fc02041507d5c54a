/*
 * ReadSheetTable passes a parser's failure on as Qt text, and NoteEncoding afterwards warns about
 * a fallback encoding.
 */
#include "tool/SheetTable.h"

#include "csv/FleetPlan.h"
#include "platform/Arguments.h"

#include "tool/CommandLine.h"

namespace de4::tool {
bool ReadSheetTable(FileAccess& files, const QString& path, csv::Table& table, QString& error) {
    std::string why;
    if (!csv::ReadTableFile(files, NativeName(path), table, why)) {
        error = Utf8Text(why);
        return false;
    }
    return true;
}

// Call it after a successful read, which fills table.encoding; for any other encoding it prints
// nothing.
void NoteEncoding(const QString& command, const QString& path, const csv::Table& table) {
    if (table.encoding == csv::TextEncoding::Windows1251) {
        PrintFileFailure(command, path, "not UTF-8; read as Windows-1251 (Cyrillic)");
    }
}

}  // namespace de4::tool

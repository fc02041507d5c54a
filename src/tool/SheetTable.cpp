#include "tool/SheetTable.h"
#include "platform/Arguments.h"

#include <QFile>
#include <vector>

#include "tool/CommandLine.h"

namespace de4::tool {
namespace {

// A sheet table larger than this is not one a technician made.
constexpr std::size_t kMaxTableBytes = 16u << 20;

}  // namespace

bool ReadSheetTable(FileAccess& files, const QString& path, csv::Table& table, QString& error) {
    std::vector<std::uint8_t> bytes;
    const FileResult read = files.ReadPrefix(NativeName(path), kMaxTableBytes, bytes);
    if (!read.Succeeded()) {
        error = Utf8Text(read.Message());
        return false;
    }
    const csv::ParseResult parsed =
        csv::ParseTable({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, table);
    if (!parsed.ok) {
        error = QStringLiteral("line %1: %2").arg(parsed.line).arg(Utf8Text(parsed.error));
        return false;
    }
    return true;
}

void NoteEncoding(const QString& command, const QString& path, const csv::Table& table) {
    if (table.encoding == csv::TextEncoding::Windows1251) {
        PrintFileFailure(command, path, "not UTF-8; read as Windows-1251 (Cyrillic)");
    }
}

}  // namespace de4::tool

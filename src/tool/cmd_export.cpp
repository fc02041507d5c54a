// de4tool export: sheets of .dat files as one CSV table, a row per file, for a spreadsheet.
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "csv/Csv.h"
#include "csv/SheetCsv.h"
#include "files/ParamFile.h"
#include "platform/Arguments.h"
#include "platform/SameFile.h"
#include "platform/System.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/RecordFindings.h"
#include "tool/Words.h"

namespace de4::tool {
namespace {

struct ExportOptions {
    QString command;
    QStringList files;
    QString output;
    bool force = false;
};

// Fills `options` from the command line; a status to exit with when the run ends here.
std::optional<int> ParseExport(const QStringList& args, ExportOptions& options) {
    options.command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes the sheets of the files as one CSV table: a header line, then a row per file,\n"
        "its name in the column \"file\" and then every field of the sheet by its key (band,\n"
        "squelch, ..., rx_tone_700), each as \"ЧИТАННЯ\" of the file shows it. The table is\n"
        "UTF-8 with a byte-order mark and CRLF line ends, as spreadsheets open it; a name\n"
        "that a spreadsheet would take for a formula (=, +, -, @ first) is led by '. It holds\n"
        "the passwords, so a new table is readable by you alone. `de4tool import` turns a\n"
        "row back into a .dat file.");
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption outputOption =
        OutputOption(QStringLiteral("The CSV file to write."), QStringLiteral("FILE.csv"));
    const QCommandLineOption forceOption = ForceOption(
        QStringLiteral("Export also a file that is no parameter file as de4prog saves one "
                       "(another size, an unknown band byte, wrong checksums)."));
    parser.addOptions({helpOption, outputOption, forceOption});
    parser.addPositionalArgument(QStringLiteral("FILE.dat"),
                                 QStringLiteral("The parameter files, one row each."),
                                 QStringLiteral("FILE.dat..."));
    const QString usage = Words::tr(
                              "Використання: %1 ФАЙЛ.dat... -o ФАЙЛ.csv [--force]\n"
                              "")
                              .arg(options.command);
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Plain, INT_MAX)) {
        return status;
    }
    options.files = parser.positionalArguments();
    if (options.files.isEmpty()) {
        return UsageError(options.command, QStringLiteral("no file given"), usage);
    }
    options.output = parser.value(outputOption);
    options.force = parser.isSet(forceOption);
    if (options.output.isEmpty()) {
        return UsageError(options.command, QStringLiteral("-o FILE.csv is needed"), usage);
    }
    for (const QString& file : options.files) {
        if (SameFile(file, options.output)) {
            PrintFileFailure(
                options.command, options.output,
                "is also a file to export (" + NativeName(file) + "); it is left as it was");
            return kExitFailure;
        }
    }
    return std::nullopt;
}

// The header and a row per file; a status to exit with when a file cannot be read.
std::optional<int> TableRows(FileAccess& files, const ExportOptions& options,
                             std::vector<std::vector<std::string>>& rows) {
    std::vector<std::string> header = {"file"};
    for (const std::string& key : csv::SheetKeys()) {
        header.push_back(key);
    }
    rows.push_back(header);
    for (const QString& file : options.files) {
        TParamFileRecord record;
        if (const auto status =
                LoadSheetFile(options.command, files, file, options.force, record)) {
            return status;
        }
        ParamSheet sheet;
        csv::ResetSheet(sheet);
        csv::ShowRecord(sheet, record);
        std::vector<std::string> row = {csv::TextCell(NativeName(file))};
        for (std::string& cell : csv::SheetCells(sheet)) {
            row.push_back(std::move(cell));
        }
        rows.push_back(std::move(row));
    }
    return std::nullopt;
}

int RunExport(const QStringList& args) {
    ExportOptions options;
    if (const auto status = ParseExport(args, options)) {
        return *status;
    }
    // The table holds the passwords: a new one is the owner's alone.
    const auto fileAccess = MakeSystemFileAccess(NewFiles::OwnerOnly);
    std::vector<std::vector<std::string>> rows;
    if (const auto status = TableRows(*fileAccess, options, rows)) {
        return *status;
    }
    const std::string text = csv::WriteTable(rows);
    const FileResult written = fileAccess->ReplaceContent(
        NativeName(options.output),
        {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    if (!written.Succeeded()) {
        PrintFileFailure(options.command, options.output, written.Message());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

DE4_COMMAND(export_, "export",
            QT_TRANSLATE_NOOP("Words", "записати аркуші файлів .dat однією таблицею CSV (-o)"),
            RunExport);

}  // namespace de4::tool

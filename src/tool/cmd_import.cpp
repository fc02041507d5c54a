// de4tool import: one row of a CSV table of sheets back into a .dat file, through the
// cell rules of the window.
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>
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
#include "tool/Labels.h"
#include "tool/SheetTable.h"

namespace de4::tool {
namespace {

struct ImportOptions {
    QString command;
    QString source;
    int row = 0;  // counted from 1; 0 when the row is chosen by its label
    QString label;
    QString output;
};

// Fills `options` from the command line; a status to exit with when the run ends here.
std::optional<int> ParseImport(const QStringList& args, ImportOptions& options) {
    options.command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Makes a .dat file of one row of a CSV table of sheets (as `de4tool export` writes\n"
        "it, or a spreadsheet saves it: \",\" or \";\", a byte-order mark, quotes, CRLF, blank\n"
        "and \"#\" comment lines; UTF-8, or Windows-1251 when it is not UTF-8). The columns\n"
        "are the field keys; \"file\" and \"label\" are passed over, any other column is an\n"
        "error. The row goes onto an empty sheet and is saved as \"ЗАПИС\" saves it; an\n"
        "empty cell stays empty. A row of fewer cells than the header, or a value that the\n"
        "sheet's range checks would wipe, is an error that names its line (and its column\n"
        "and what is allowed), and then no file is written.");
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption rowOption(
        QStringLiteral("row"), QStringLiteral("The row to take, counted from 1 below the header."),
        QStringLiteral("N"));
    const QCommandLineOption labelOption = LabelOption(
        QStringLiteral("The row whose \"label\" column holds TEXT."), QStringLiteral("TEXT"));
    const QCommandLineOption outputOption =
        OutputOption(QStringLiteral("The parameter file to write."), QStringLiteral("FILE.dat"));
    parser.addOptions({helpOption, rowOption, labelOption, outputOption});
    parser.addPositionalArgument(QStringLiteral("FILE.csv"),
                                 QStringLiteral("The table of sheets."));
    const QString usage =
        QStringLiteral("Usage: %1 FILE.csv (--row N | --label TEXT) -o FILE.dat\n")
            .arg(options.command);
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Plain, 1)) {
        return status;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        return UsageError(options.command, QStringLiteral("no file given"), usage);
    }
    if (parser.isSet(rowOption) == parser.isSet(labelOption)) {
        return UsageError(options.command, QStringLiteral("give either --row N or --label TEXT"),
                          usage);
    }
    if (parser.isSet(rowOption)) {
        bool ok = false;
        options.row = parser.value(rowOption).toInt(&ok);
        if (!ok || options.row < 1) {
            return UsageError(
                options.command,
                QStringLiteral("--row counts from 1, not '%1'").arg(parser.value(rowOption)),
                usage);
        }
    }
    options.label = parser.value(labelOption);
    if (const auto status = RefuseLabelOption(options.command, options.label, usage)) {
        return status;
    }
    options.output = parser.value(outputOption);
    if (options.output.isEmpty()) {
        return UsageError(options.command, QStringLiteral("-o FILE.dat is needed"), usage);
    }
    options.source = files.front();
    if (SameFile(options.source, options.output)) {
        PrintFileFailure(options.command, options.output,
                         "is the table itself; it is left as it was");
        return kExitFailure;
    }
    return std::nullopt;
}

// The row --row or --label names; nothing, with why on standard error, when there is
// none.
const csv::Row* ChosenRow(const csv::Table& table, const ImportOptions& options) {
    QTextStream err(stderr);
    if (options.row > 0) {
        if (static_cast<std::size_t>(options.row) > table.rows.size()) {
            err << options.command << ": " << options.source << ": there is no row " << options.row
                << " (the table has " << table.rows.size() << ").\n";
            return nullptr;
        }
        return &table.rows[static_cast<std::size_t>(options.row - 1)];
    }
    const int column = table.Column("label");
    if (column < 0) {
        err << options.command << ": " << options.source
            << ": the table has no column \"label\".\n";
        return nullptr;
    }
    const std::string label = options.label.toStdString();
    for (const csv::Row& r : table.rows) {
        if (static_cast<std::size_t>(column) < r.cells.size() &&
            csv::TextOfCell(r.cells[static_cast<std::size_t>(column)]) == label) {
            return &r;
        }
    }
    err << options.command << ": " << options.source << ": no row has the label '" << options.label
        << "'.\n";
    return nullptr;
}

int RunImport(const QStringList& args) {
    ImportOptions options;
    if (const auto status = ParseImport(args, options)) {
        return *status;
    }
    // The sheet holds the password: a new file is the owner's alone.
    const auto fileAccess = MakeSystemFileAccess(NewFiles::OwnerOnly);
    csv::Table table;
    QString error;
    if (!ReadSheetTable(*fileAccess, options.source, table, error)) {
        PrintFileFailure(options.command, options.source, error.toStdString());
        return kExitFailure;
    }
    NoteEncoding(options.command, options.source, table);
    const csv::Row* row = ChosenRow(table, options);
    if (row == nullptr) {
        return kExitFailure;
    }

    std::vector<csv::CellError> errors = csv::CheckHeader(table, {"file", "label"});
    ParamSheet sheet;
    csv::ResetSheet(sheet);
    for (csv::CellError& e : csv::ApplyRow(sheet, table, *row)) {
        errors.push_back(std::move(e));
    }
    if (!errors.empty()) {
        QTextStream err(stderr);
        for (const csv::CellError& e : errors) {
            err << options.command << ": " << options.source << ": " << Utf8Text(csv::ErrorText(e))
                << '\n';
        }
        err << options.command << ": nothing was written.\n";
        return kExitFailure;
    }
    const TParamFileRecord record = csv::RecordOf(sheet);
    const FileResult written = WriteParamFile(*fileAccess, NativeName(options.output), record);
    if (!written.Succeeded()) {
        PrintFileFailure(options.command, options.output, written.Message());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

DE4_COMMAND(import_, "import",
            QT_TRANSLATE_NOOP("de4tool",
                              "зробити файл .dat з одного рядка таблиці CSV (--row, --label, -o)"),
            RunImport);

}  // namespace de4::tool

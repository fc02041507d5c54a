// de4tool import: one row of a CSV table of sheets back into a .dat file, through the
// cell rules of the window.
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>
#include <string>
#include <vector>

#include "csv/Csv.h"
#include "csv/SheetCsv.h"
#include "files/ParamFile.h"
#include "platform/System.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/SheetTable.h"

namespace de4::tool {
namespace {

// Turns one chosen row of a CSV table into a parameter file, refusing at the first stage that
// fails. The command line is settled first, then the table is read, one row is picked by number or
// by label, and its cells are laid on a freshly reset sheet. Complaints about the header and about
// the cells are gathered into one list, and the file is written only when that list is empty. Bad
// usage ends through UsageError, while failures in the data or the files end with kExitFailure.
int RunImport(const QStringList& args) {
    QTextStream err(stderr);
    const QString command = args.value(0);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Makes a .dat file of one row of a CSV table of sheets (as `de4tool export` writes\n"
        "it, or a spreadsheet saves it: \",\" or \";\", a byte-order mark, quotes, CRLF, blank\n"
        "and \"#\" comment lines). The columns are the field keys; \"file\" and \"label\" are\n"
        "passed over, any other column is an error. The row goes onto an empty sheet and is\n"
        "saved as \"ЗАПИС\" saves it; an empty cell stays empty. A value that the sheet's\n"
        "range checks would wipe is an error that names its line, its column and what is\n"
        "allowed, and then no file is written.");
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption rowOption(
        QStringLiteral("row"), QStringLiteral("The row to take, counted from 1 below the header."),
        QStringLiteral("N"));
    const QCommandLineOption labelOption(
        QStringLiteral("label"), QStringLiteral("The row whose \"label\" column holds TEXT."),
        QStringLiteral("TEXT"));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("The parameter file to write."),
                                          QStringLiteral("FILE.dat"));
    parser.addOptions({helpOption, rowOption, labelOption, outputOption});
    parser.addPositionalArgument(QStringLiteral("FILE.csv"),
                                 QStringLiteral("The table of sheets."));
    const QString usage =
        QStringLiteral("Usage: %1 FILE.csv (--row N | --label TEXT) -o FILE.dat\n").arg(command);
    // A status here means the command is already over, so it is passed on as the exit code; the
    // options are read only after this point.
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Plain, 1)) {
        return *status;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        return UsageError(command, QStringLiteral("no file given"), usage);
    }
    // Equal answers mean both options or neither were given, so this one test enforces exactly one
    // way of choosing the row.
    if (parser.isSet(rowOption) == parser.isSet(labelOption)) {
        return UsageError(command, QStringLiteral("give either --row N or --label TEXT"), usage);
    }
    // Zero stands for "choose by label". It cannot clash with a number from the user, because
    // --row accepts only values from 1 up.
    int rowNumber = 0;
    if (parser.isSet(rowOption)) {
        bool ok = false;
        rowNumber = parser.value(rowOption).toInt(&ok);
        if (!ok || rowNumber < 1) {
            return UsageError(
                command,
                QStringLiteral("--row counts from 1, not '%1'").arg(parser.value(rowOption)),
                usage);
        }
    }
    const QString output = parser.value(outputOption);
    if (output.isEmpty()) {
        return UsageError(command, QStringLiteral("-o FILE.dat is needed"), usage);
    }
    const QString source = files.front();

    const auto fileAccess = MakeSystemFileAccess();
    csv::Table table;
    QString error;
    if (!ReadSheetTable(*fileAccess, source, table, error)) {
        PrintFileFailure(command, source, error.toStdString());
        return kExitFailure;
    }

    // Points into table.rows, so the table must stay alive and unchanged until ApplyRow has used
    // the row.
    const csv::Row* row = nullptr;
    if (rowNumber > 0) {
        // The cast is harmless because rowNumber is positive here. With 3 rows, --row 3 takes
        // index 2 and --row 4 is refused.
        if (static_cast<std::size_t>(rowNumber) > table.rows.size()) {
            err << command << ": " << source << ": there is no row " << rowNumber
                << " (the table has " << table.rows.size() << ").\n";
            return kExitFailure;
        }
        row = &table.rows[static_cast<std::size_t>(rowNumber - 1)];
    } else {
        const int column = table.Column("label");
        if (column < 0) {
            err << command << ": " << source << ": the table has no column \"label\".\n";
            return kExitFailure;
        }
        const std::string label = parser.value(labelOption).toStdString();
        for (const csv::Row& r : table.rows) {
            // A row may have fewer cells than the header, so the length is tested before the cell
            // is read; such a short row just doesn't match. The comparison is exact, including
            // case and spaces.
            if (static_cast<std::size_t>(column) < r.cells.size() &&
                r.cells[static_cast<std::size_t>(column)] == label) {
                // The first match wins, so when several rows share a label the later ones are not
                // reached.
                row = &r;
                break;
            }
        }
        if (row == nullptr) {
            err << command << ": " << source << ": no row has the label '"
                << parser.value(labelOption) << "'.\n";
            return kExitFailure;
        }
    }

    // Header errors start the list and cell errors follow, so one run reports both kinds instead
    // of stopping at the first.
    std::vector<csv::CellError> errors = csv::CheckHeader(table, {"file", "label"});
    ParamSheet sheet;
    csv::ResetSheet(sheet);
    for (csv::CellError& e : csv::ApplyRow(sheet, table, *row)) {
        errors.push_back(std::move(e));
    }
    // This check has to stay ahead of WriteParamFile: a single error leaves the output file
    // untouched.
    if (!errors.empty()) {
        for (const csv::CellError& e : errors) {
            err << command << ": " << source << ": " << Q(csv::ErrorText(e)) << '\n';
        }
        err << command << ": nothing was written.\n";
        return kExitFailure;
    }
    const TParamFileRecord record = csv::RecordOf(sheet);
    const FileResult written = WriteParamFile(*fileAccess, NativeName(output), record);
    if (!written.Succeeded()) {
        PrintFileFailure(command, output, written.Message());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

DE4_COMMAND(import_, "import", "make a .dat file of one row of a CSV table (--row, --label, -o)",
            RunImport);

}  // namespace de4::tool

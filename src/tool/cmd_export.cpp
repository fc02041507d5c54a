// de4tool export: sheets of .dat files as one CSV table, a row per file, for a spreadsheet.
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>
#include <climits>
#include <string>
#include <vector>

#include "csv/Csv.h"
#include "csv/SheetCsv.h"
#include "files/ParamFile.h"
#include "platform/System.h"
#include "tool/CliLink.h"
#include "tool/Command.h"

namespace de4::tool {
namespace {

// Collects every row in memory and writes the table with one call at the end. A file that cannot
// be read therefore ends the run before the output file is touched, and no half table is left
// behind.
int RunExport(const QStringList& args) {
    QTextStream err(stderr);
    const QString command = args.value(0);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes the sheets of the files as one CSV table: a header line, then a row per file,\n"
        "its name in the column \"file\" and then every field of the sheet by its key (band,\n"
        "squelch, ..., rx_tone_700), each as \"ЧИТАННЯ\" of the file shows it. The table is\n"
        "UTF-8 with a byte-order mark and CRLF line ends, as spreadsheets open it.\n"
        "`de4tool import` turns a row back into a .dat file.");
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("The CSV file to write."),
                                          QStringLiteral("FILE.csv"));
    parser.addOptions({helpOption, outputOption});
    parser.addPositionalArgument(QStringLiteral("FILE.dat"),
                                 QStringLiteral("The parameter files, one row each."),
                                 QStringLiteral("FILE.dat..."));
    const QString usage = QStringLiteral("Usage: %1 FILE.dat... -o FILE.csv\n").arg(command);
    // INT_MAX sets no practical limit on the number of files; that at least one is given is
    // checked below.
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Plain, INT_MAX)) {
        return *status;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        return UsageError(command, QStringLiteral("no file given"), usage);
    }
    const QString output = parser.value(outputOption);
    // The value is empty when the option is missing and also when it was given an empty text, so
    // one test refuses both.
    if (output.isEmpty()) {
        return UsageError(command, QStringLiteral("-o FILE.csv is needed"), usage);
    }

    const auto fileAccess = MakeSystemFileAccess();
    std::vector<std::vector<std::string>> rows;
    // The header and the rows have to agree in order: the file's name first, then one cell for
    // each key. A column added to one has to be added to the other at the same place.
    std::vector<std::string> header = {"file"};
    for (const std::string& key : csv::SheetKeys()) {
        header.push_back(key);
    }
    rows.push_back(header);
    for (const QString& file : files) {
        TParamFileRecord record;
        const FileResult read = ReadParamFile(*fileAccess, NativeName(file), record);
        if (!read.Succeeded()) {
            PrintFileFailure(command, file, read.Message());
            return kExitFailure;
        }
        ParamSheet sheet;
        csv::ResetSheet(sheet);
        // Comes after the reset, which would otherwise clear the record's values again. The sheet
        // is made anew for each file, so nothing is carried over from the one before.
        csv::ShowRecord(sheet, record);
        // The name is written as it was given, folder included, so files of the same name from two
        // folders stay apart in the table.
        std::vector<std::string> row = {NativeName(file)};
        for (std::string& cell : csv::SheetCells(sheet)) {
            // The cells can be moved out because the list is not used again after this loop.
            row.push_back(std::move(cell));
        }
        rows.push_back(std::move(row));
    }
    const std::string text = csv::WriteTable(rows);
    // The bytes are handed over by pointer and length, so the text has to stay alive until the
    // call returns.
    const FileResult written = fileAccess->ReplaceContent(
        NativeName(output), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    if (!written.Succeeded()) {
        PrintFileFailure(command, output, written.Message());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

DE4_COMMAND(export_, "export", "write the sheets of .dat files as one CSV table (-o)", RunExport);

}  // namespace de4::tool

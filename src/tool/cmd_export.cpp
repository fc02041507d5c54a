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

// Turns a list of parameter files into rows held in memory, then hands the finished text to
// ReplaceContent in a single call. ParseExport and TableRows report the same way: an empty
// optional means go on, and a value is the exit status that RunExport returns at once. Since
// nothing is written until the last file has been read, a file that fails to load ends the run
// with the output not yet touched. DE4_COMMAND ties RunExport to the command word.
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
    parser.setApplicationDescription(Words::tr(
        "Записує аркуші файлів однією таблицею CSV: рядок заголовка, далі рядок на файл — його\n"
        "назва в стовпці \"file\", а потім кожне поле аркуша за ключем (\"band\", \"squelch\", "
        "...,\n"
        "\"rx_tone_700\"), кожне так, як його показує \"ЧИТАННЯ\" файлу. Таблиця — UTF-8 з міткою\n"
        "порядку байтів і кінцями рядків CRLF, як її відкривають електронні таблиці; перед "
        "назвою,\n"
        "яку електронна таблиця взяла б за формулу (=, +, -, @ на початку), стоїть '. Вона\n"
        "містить паролі, тож нову таблицю може читати лише її власник. `de4tool import` повертає\n"
        "рядок у файл .dat."));
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption outputOption =
        OutputOption(Words::tr("Файл CSV, який записати."), Words::tr("ФАЙЛ.csv"));
    const QCommandLineOption forceOption = ForceOption(Words::tr(
        "Експортувати й файл, який не є файлом параметрів у тому вигляді, як його зберігає de4prog "
        "(інший розмір, невідомий байт діапазону, хибні контрольні суми)."));
    parser.addOptions({helpOption, outputOption, forceOption});
    parser.addPositionalArgument(Words::tr("ФАЙЛ.dat"),
                                 Words::tr("Файли параметрів, по рядку на кожен."),
                                 Words::tr("ФАЙЛ.dat..."));
    const QString usage = Words::tr(
                              "Використання: %1 ФАЙЛ.dat... -o ФАЙЛ.csv [--force]\n"
                              "")
                              .arg(options.command);
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Plain, INT_MAX)) {
        return status;
    }
    options.files = parser.positionalArguments();
    // Without this check an empty list would go on to produce a table holding the header alone. It
    // comes before the -o check, so a command line lacking both is told about the files first.
    if (options.files.isEmpty()) {
        return UsageError(options.command, Words::tr("файл не задано"), usage);
    }
    options.output = parser.value(outputOption);
    options.force = parser.isSet(forceOption);
    if (options.output.isEmpty()) {
        return UsageError(options.command, Words::tr("потрібен -o ФАЙЛ.csv"), usage);
    }
    // Each input is compared with the output before anything is read, because ReplaceContent would
    // put the table in place of that input. The command line itself is well formed here, so this
    // ends with a plain failure and no usage text.
    for (const QString& file : options.files) {
        if (SameFile(file, options.output)) {
            PrintFileFailure(options.command, options.output,
                             Words::tr("це також файл для експорту (%1); його залишено як був")
                                 .arg(file)
                                 .toStdString());
            return kExitFailure;
        }
    }
    return std::nullopt;
}

// The header and a row per file; a status to exit with when a file cannot be read.
std::optional<int> TableRows(FileAccess& files, const ExportOptions& options,
                             std::vector<std::vector<std::string>>& rows) {
    // Cells are matched to columns by position only: "file" first, then the keys in SheetKeys()
    // order. The rows below must follow the same order, so a column added here needs its cell
    // added at the same place in every row. Two input files give three entries in `rows`.
    std::vector<std::string> header = {"file"};
    for (const std::string& key : csv::SheetKeys()) {
        header.push_back(key);
    }
    rows.push_back(header);
    for (const QString& file : options.files) {
        TParamFileRecord record;
        // A failure leaves the header and the earlier rows in `rows`; the caller returns the
        // status without using them. --force reaches the loader through this call.
        if (const auto status =
                LoadSheetFile(options.command, files, file, options.force, record)) {
            return status;
        }
        // The sheet is made and reset for each file, so no value of one file can show up in the
        // row of the next.
        ParamSheet sheet;
        csv::ResetSheet(sheet);
        csv::ShowRecord(sheet, record);
        // The file name is the one cell that goes through TextCell here; it is text from the
        // command line, which may begin with a character that a spreadsheet takes for a formula.
        std::vector<std::string> row = {csv::TextCell(NativeName(file))};
        // The non-const reference lets each string be moved into the row, not copied.
        for (std::string& cell : csv::SheetCells(sheet)) {
            row.push_back(std::move(cell));
        }
        rows.push_back(std::move(row));
    }
    return std::nullopt;
}

int RunExport(const QStringList& args) {
    ExportOptions options;
    // The condition asks whether a status is present, not whether it is nonzero, so a status of
    // success also ends the run here.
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
    // The size is counted in bytes of the encoded text. `text` owns those bytes and must stay
    // alive and unchanged until the call returns.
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

// The identifier carries an underscore because `export` is a C++ keyword, while the string is the
// word the user types. QT_TRANSLATE_NOOP only marks the summary for translation and yields it
// unchanged.
DE4_COMMAND(export_, "export",
            QT_TRANSLATE_NOOP("Words", "записати аркуші файлів .dat однією таблицею CSV (-o)"),
            RunExport);

}  // namespace de4::tool

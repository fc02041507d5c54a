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
#include "tool/Words.h"

namespace de4::tool {
namespace {

// ParseImport fills this, and ChosenRow and RunImport read it. When ParseImport returns no status,
// exactly one of --row and --label was given, and `row` alone tells which: 1 or more means by
// number, 0 means by `label`.
struct ImportOptions {
    QString command;
    QString source;
    int row = 0;  // counted from 1; 0 when the row is chosen by its label
    QString label;
    QString output;
};

// Fills `options` from the command line; a status to exit with when the run ends here.
std::optional<int> ParseImport(const QStringList& args, ImportOptions& options) {
    // value(0) gives an empty string for an empty list, where args[0] would read past the end.
    options.command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(Words::tr(
        "Робить файл .dat з одного рядка таблиці аркушів CSV (як її пише `de4tool export` або\n"
        "зберігає електронна таблиця: \",\" або \";\", мітка порядку байтів, лапки, CRLF, порожні\n"
        "рядки й рядки коментарів \"#\"; UTF-8 або Windows-1251, коли це не UTF-8). Стовпці —\n"
        "це ключі полів; \"file\" і \"label\" пропускаються, будь-який інший стовпець — помилка.\n"
        "Рядок лягає на порожній аркуш і зберігається так, як зберігає \"ЗАПИС\"; порожня\n"
        "клітинка лишається порожньою. Рядок, у якому менше клітинок, ніж у заголовку, або\n"
        "значення, яке перевірки діапазонів аркуша стерли б, — помилка, що називає свій рядок\n"
        "(і стовпець, і що дозволено), і тоді жодного файлу не записано."));
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption rowOption(
        QStringLiteral("row"), Words::tr("Рядок, який узяти, рахуючи від 1 під заголовком."),
        QStringLiteral("N"));
    const QCommandLineOption labelOption = LabelOption(
        Words::tr("Рядок, у стовпці \"label\" якого стоїть ТЕКСТ."), Words::tr("ТЕКСТ"));
    const QCommandLineOption outputOption =
        OutputOption(Words::tr("Файл параметрів, який записати."), Words::tr("ФАЙЛ.dat"));
    parser.addOptions({helpOption, rowOption, labelOption, outputOption});
    parser.addPositionalArgument(Words::tr("ФАЙЛ.csv"), Words::tr("Таблиця аркушів."));
    // Built before parsing because ParseCommandLine and the usage errors below all take the same
    // text.
    const QString usage = Words::tr(
                              "Використання: %1 ФАЙЛ.csv (--row N | --label ТЕКСТ) -o ФАЙЛ.dat\n"
                              "")
                              .arg(options.command);
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Plain, 1)) {
        return status;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        return UsageError(options.command, Words::tr("файл не задано"), usage);
    }
    // One comparison catches both mistakes: with neither option given it is false == false, with
    // both given true == true.
    if (parser.isSet(rowOption) == parser.isSet(labelOption)) {
        return UsageError(options.command, Words::tr("задайте або --row N, або --label ТЕКСТ"),
                          usage);
    }
    if (parser.isSet(rowOption)) {
        bool ok = false;
        // Text that is no number, or too large for an int, leaves `ok` false. "0" and "-3" do
        // convert, so the range test refuses them; that keeps 0 free to mean "chosen by label" in
        // ChosenRow.
        options.row = parser.value(rowOption).toInt(&ok);
        if (!ok || options.row < 1) {
            return UsageError(
                options.command,
                Words::tr("--row рахує від 1, а не «%1»").arg(parser.value(rowOption)), usage);
        }
    }
    options.label = parser.value(labelOption);
    if (const auto status = RefuseLabelOption(options.command, options.label, usage)) {
        return status;
    }
    options.output = parser.value(outputOption);
    if (options.output.isEmpty()) {
        return UsageError(options.command, Words::tr("потрібен -o ФАЙЛ.dat"), usage);
    }
    options.source = files.front();
    // Tested before anything is read or written, since writing the .dat file would otherwise
    // replace the table it comes from. The arguments are well formed here, so this ends as a
    // failure and not as a usage error.
    if (SameFile(options.source, options.output)) {
        PrintFileFailure(options.command, options.output,
                         Words::tr("це сама таблиця; її залишено як була").toStdString());
        return kExitFailure;
    }
    // An empty optional means "go on"; `options` is complete only on this path.
    return std::nullopt;
}

// The row --row or --label names; nothing, with why on standard error, when there is
// none.
const csv::Row* ChosenRow(const csv::Table& table, const ImportOptions& options) {
    QTextStream err(stderr);
    if (options.row > 0) {
        // The cast loses nothing because row is above 0 here. In a table of 3 rows, --row 3 takes
        // index 2 and --row 4 is refused.
        if (static_cast<std::size_t>(options.row) > table.rows.size()) {
            err << Words::tr("%1: %2: рядка %3 немає (у таблиці їх %4).\n")
                       .arg(options.command, options.source)
                       .arg(options.row)
                       .arg(table.rows.size());
            return nullptr;
        }
        return &table.rows[static_cast<std::size_t>(options.row - 1)];
    }
    // Column answers with a negative number when the header has no such name, so the sign must be
    // tested before the casts to size_t below.
    const int column = table.Column("label");
    if (column < 0) {
        err << Words::tr("%1: %2: у таблиці немає стовпця \"label\".\n")
                   .arg(options.command, options.source);
        return nullptr;
    }
    const std::string label = options.label.toStdString();
    // The first match wins: if two rows carry the same label, the upper one is taken without a
    // word about the other.
    for (const csv::Row& r : table.rows) {
        // The length test comes first so that a row too short to reach the label column is passed
        // over instead of being read beyond its last cell. The cell goes through TextOfCell before
        // the comparison, so it is its text that must equal the label, exactly and in full.
        if (static_cast<std::size_t>(column) < r.cells.size() &&
            csv::TextOfCell(r.cells[static_cast<std::size_t>(column)]) == label) {
            return &r;
        }
    }
    err << Words::tr("%1: %2: жоден рядок не має мітки «%3».\n")
               .arg(options.command, options.source, options.label);
    return nullptr;
}

// Reads the table, picks a row, lays it on a reset sheet and writes the record. The output is
// touched only in the last step, after every check has passed, so an earlier return leaves an
// existing .dat file as it was.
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
    // `row` points into `table`, which therefore stays in scope until ApplyRow has used it.
    const csv::Row* row = ChosenRow(table, options);
    if (row == nullptr) {
        return kExitFailure;
    }

    // Errors of the header and of the row are gathered in one list, so that a single run names
    // them all and the user need not mend the table one mistake at a time.
    std::vector<csv::CellError> errors = csv::CheckHeader(table, {"file", "label"});
    ParamSheet sheet;
    // The reset must come before ApplyRow, which lays the row over what the sheet already holds.
    csv::ResetSheet(sheet);
    for (csv::CellError& e : csv::ApplyRow(sheet, table, *row)) {
        errors.push_back(std::move(e));
    }
    // One error of either kind is enough to stop; nothing is written from the cells that did pass.
    if (!errors.empty()) {
        QTextStream err(stderr);
        for (const csv::CellError& e : errors) {
            err << options.command << ": " << options.source << ": " << Utf8Text(csv::ErrorText(e))
                << '\n';
        }
        err << Words::tr("%1: нічого не записано.\n").arg(options.command);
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

// QT_TRANSLATE_NOOP only marks the text for the translation tools and yields the literal
// unchanged, so it is still to be translated where it is shown.
DE4_COMMAND(import_, "import",
            QT_TRANSLATE_NOOP("Words",
                              "зробити файл .dat з одного рядка таблиці CSV (--row, --label, -o)"),
            RunImport);

}  // namespace de4::tool

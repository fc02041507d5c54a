// What de4tool's commands share in handling their command lines: the parsing with its
// refusals and --help, the options several commands take, the exit-status paragraphs of
// the help, the refusal of an output that is an input, and the words of a file failure.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "sheet/ParamSheet.h"

namespace de4::tool {

// UTF-8 bytes as text: what the core says (messages, names of fields) as Qt shows it.
QString Utf8Text(std::string_view text);

// Prints "<command>: <name>: <message><tail>" on standard error, the name as its bytes.
void PrintFileFailure(const QString& command, const QString& name, std::string_view message,
                      std::string_view tail = ".\n");

// "vhf" / "hf" (either case) to a band; nothing for any other text.
std::optional<Band> ParseBand(const QString& text);

// A time in ISO 8601 (2026-03-14T09:30:00, with or without its zone's offset: local time
// without), or a day (2026-03-14: its midnight, local time); nothing for any other text.
std::optional<QDateTime> ParseDayOrTime(const QString& text);

// Prints "<command>: <message>" and the usage line on standard error; returns kExitUsage.
// When the command line asks for --json, also prints {"command", "ok": false, "failure":
// "usage", "message"} on standard output.
int UsageError(const QString& command, const QString& message, const QString& usage);

// A file a command reads or writes, and what it is to the command ("--backup", "the
// journal").
struct NamedFile {
    QString role;
    QString name;  // as ArgumentsOf gives it
};

// Refuses, as a usage error, an output that reaches the same file as one of the inputs
// (SameFile: the same device and inode, through links and other names alike), which the
// command would write over what it reads; an entry in both lists is not compared with
// itself. Nothing when no output is an input.
std::optional<int> RefuseOutputOverInput(const QString& command, const QString& usage,
                                         const std::vector<NamedFile>& outputs,
                                         const std::vector<NamedFile>& inputs);

// The journal as an input and output of a command that journals its exchanges.
NamedFile JournalFile();

struct TraceRequest;
// `files` and the wire trace's file, when one is asked for: for RefuseOutputOverInput,
// among the outputs (it must be no input) and the inputs (no other output may be it).
std::vector<NamedFile> WithTraceFile(std::vector<NamedFile> files, const TraceRequest& trace);

// Which exit statuses a command's --help lists.
enum class StatusHelp {
    Plain,          // 0 done, 1 a file failed, 2 the command line, 74 the output
    Link,           // and one status for each failure of the link
    LinkAndVerify,  // and 3, the read-back differs
    Station,        // simulate: 1 is the line or the memory file
    Comparison,     // diff: 0 identical, 1 differ, 2 the command line, 3 unreadable, 74
    Card,           // card: Link's, and 3, a journal line whose image fails its SHA-256
    Journal,        // journal: Plain's, and 3, --verify found a broken chain
    Restore,        // restore: LinkAndVerify's, 1 also nothing to restore
};

// The exit-status paragraph of a command's --help.
QString ExitStatusHelp(StatusHelp statuses);

// "Exit status:" and the rows, each a status (or "" for a row that goes on with the one
// above) and what it means, the statuses right-aligned.
QString ExitStatusTable(const std::vector<std::pair<QString, QString>>& rows);

// The options the commands share.
QCommandLineOption HelpOption();
QCommandLineOption PortOption();
QCommandLineOption TraceOption();         // --trace: the text on standard error
QCommandLineOption TraceFileOption();     // --trace-file FILE: the wire trace
QCommandLineOption TraceSecretsOption();  // --trace-secrets

// What a command is asked to trace.
struct TraceRequest {
    bool text = false;     // --trace: the exchange on standard error, for people
    QString file;          // --trace-file: the wire trace's file, as given; empty for none
    bool secrets = false;  // --trace-secrets: the password kept in both
};

// The trace options as a command adds them: --trace (unless not `text`), --trace-file and
// --trace-secrets.
QList<QCommandLineOption> TraceOptions(bool text = true);
// What a command line parsed with TraceOptions(text) asks for; the refusal's text when
// --trace-secrets comes without a trace.
std::optional<QString> ReadTraceRequest(const QCommandLineParser& parser, bool text,
                                        TraceRequest& request);
QCommandLineOption BandOption(const QString& description);
// The options several commands take, each with the command's own description of it.
QCommandLineOption JsonOption(const QString& description);          // --json
QCommandLineOption ShowPasswordOption(const QString& description);  // --show-password
QCommandLineOption ForceOption(const QString& description);         // --force
QCommandLineOption OutputOption(const QString& description, const QString& valueName);  // -o
QCommandLineOption LabelOption(const QString& description,
                               const QString& valueName = {});  // "" for ТЕКСТ

// What ParseCommandLine holds a command's command line to, and what its --help adds to
// the options.
struct CommandLineRules {
    QString usage;  // "Usage: de4tool show [--bytes] [--json] FILE.dat\n"
    StatusHelp statuses = StatusHelp::Plain;
    int maxPositional = 0;
    // The refusal of more positional arguments than that; "" for the usual words.
    QString tooMany = {};
    // Options whose value may not be empty ("--link=" is refused).
    std::vector<QCommandLineOption> valueRequired = {};
    // Paragraphs --help prints after the options, before the exit statuses.
    QString moreHelp = {};
    // Options that may be given more than once (fleet's --port).
    QStringList repeatable = {};
};

// Parses `args` with `parser` (which already holds its options, `help` among them). On a
// wrong command line prints why with the usage and returns kExitUsage; on --help prints
// the help and returns kExitOk; when more positional arguments came than the command
// takes, an option that takes a value came more than once, or a value the rules require
// is empty, refuses them. Returns nothing when the command should go on.
std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QStringList& args,
                                    const QCommandLineOption& help, const CommandLineRules& rules);
std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QStringList& args,
                                    const QCommandLineOption& help, const QString& usage,
                                    StatusHelp statuses, int maxPositional);

}  // namespace de4::tool

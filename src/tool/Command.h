// de4tool's commands. Each command lives in its own file and registers itself with
// DE4_COMMAND, so adding one touches nothing else.
#pragma once

#include <QStringList>

namespace de4::tool {

// Exit statuses shared by every command (documented in `de4tool --help`).
enum ExitStatus : int {
    kExitOk = 0,
    kExitFailure = 1,   // the job was tried and did not succeed (a file or link failure)
    kExitUsage = 2,     // the command line was wrong
    kExitMismatch = 3,  // --verify: the station holds something other than what was sent
    kExitOutput = 74,   // what the command printed could not be written (EX_IOERR)
};

struct Command {
    const char* name;
    const char* summary;  // one line for `de4tool --help`
    // args[0] is "de4tool <name>"; every argument is as ArgumentsOf gives it, so that
    // NativeName turns a file or device name back into its bytes.
    int (*run)(const QStringList& args);
};

// Registers a command; called at static initialisation through DE4_COMMAND.
bool RegisterCommand(const Command& command);

}  // namespace de4::tool

#define DE4_COMMAND(ident, name, summary, fn) \
    static const bool ident##_registered = ::de4::tool::RegisterCommand({name, summary, fn})

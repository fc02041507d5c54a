// de4tool's commands. Each command lives in its own file and registers itself with
// DE4_COMMAND, so adding one touches nothing else.
#pragma once

#include <QStringList>
#include <QtGlobal>
#include <array>

#include "link/LinkResult.h"

namespace de4::tool {

// Exit statuses shared by every command (documented in `de4tool --help`).
enum ExitStatus : int {
    kExitOk = 0,
    kExitFailure = 1,   // the job was tried and did not succeed (a file failure)
    kExitUsage = 2,     // the command line was wrong
    kExitMismatch = 3,  // --verify: the station holds something other than what was sent
    // The link's failures, one status each.
    kExitOpenFailed = 4,
    kExitNoEcho = 5,
    kExitWrongEcho = 6,
    kExitNoBlockA = 7,
    kExitNoBlockB = 8,
    kExitBadChecksum = 9,
    kExitBytesRefused = 10,
    kExitCancelled = 11,  // the window's Escape; de4tool asks none (Ctrl-C ends it)
    kExitOutput = 74,     // what the command printed could not be written (EX_IOERR)
};

struct LinkExit {
    LinkFailure failure;
    ExitStatus status;
    const char* meaning;  // one line for --help
};

// The exit status of each failure of the link, in the order --help lists them.
inline constexpr std::array<LinkExit, 8> kLinkExits = {{
    {LinkFailure::OpenFailed, kExitOpenFailed, QT_TRANSLATE_NOOP("Words", "порт не відкрився")},
    {LinkFailure::NoEcho, kExitNoEcho,
     QT_TRANSLATE_NOOP("Words", "радіостанція не відповіла на команду")},
    {LinkFailure::WrongEcho, kExitWrongEcho,
     QT_TRANSLATE_NOOP("Words", "радіостанція відповіла на команду іншим байтом")},
    {LinkFailure::NoBlockA, kExitNoBlockA,
     QT_TRANSLATE_NOOP("Words", "блок A пам'яті не надійшов")},
    {LinkFailure::NoBlockB, kExitNoBlockB,
     QT_TRANSLATE_NOOP("Words", "блок B пам'яті не надійшов")},
    {LinkFailure::BadChecksum, kExitBadChecksum,
     QT_TRANSLATE_NOOP("Words", "у зчитаній пам'яті хибна контрольна сума")},
    {LinkFailure::BytesRefused, kExitBytesRefused,
     QT_TRANSLATE_NOOP("Words", "образ не весь дійшов до лінії (байти відхилено, пристрій зник)")},
    {LinkFailure::Cancelled, kExitCancelled, QT_TRANSLATE_NOOP("Words", "обмін скасовано")},
}};

// The status a failed exchange exits with (kExitFailure for an exchange refused as busy,
// which de4tool never runs into).
constexpr int ExitStatusOf(const LinkResult& result) {
    if (!result.failure) {
        return kExitOk;
    }
    for (const LinkExit& e : kLinkExits) {
        if (e.failure == *result.failure) {
            return e.status;
        }
    }
    return kExitFailure;
}

struct Command {
    const char* name;
    const char* summary;  // one line for `de4tool --help`
    // args[0] is "de4tool <name>"; every argument is as ArgumentsOf gives it, so that
    // NativeName turns a file or device name back into its bytes.
    int (*run)(const QStringList& args);
    // Whether the command draws (a card, a report) with these arguments and so needs a
    // QGuiApplication; nullptr for a command that never does.
    bool (*paints)(const QStringList& args) = nullptr;
};

// Registers a command; called at static initialisation through DE4_COMMAND.
bool RegisterCommand(const Command& command);

}  // namespace de4::tool

#define DE4_COMMAND(ident, name, summary, fn) \
    static const bool ident##_registered = ::de4::tool::RegisterCommand({name, summary, fn})

// A command that draws when `paints` says so for its arguments.
#define DE4_PAINTING_COMMAND(ident, name, summary, fn, paints) \
    static const bool ident##_registered = ::de4::tool::RegisterCommand({name, summary, fn, paints})

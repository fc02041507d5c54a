// Finding lines in the journal: a line by its id (or a prefix of it, as git names a
// commit), and the lines of one safe programming around a line: the read that kept what
// the station held, the programming, and the read-back that verified it.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "journal/Journal.h"

namespace de4::journal {

// The fewest characters of an id that name a line.
inline constexpr qsizetype kMinIdPrefix = 8;

struct LineSearch {
    enum class End : std::uint8_t {
        Found,
        TooShort,   // fewer than kMinIdPrefix characters (and not a whole id)
        NotFound,   // no line's id begins so
        Ambiguous,  // more than one line's id begins so
    };
    End end = End::NotFound;
    std::size_t index = 0;  // Found: the line's place in `entries`
    std::size_t count = 0;  // Ambiguous: how many lines the prefix names
};

// The line whose id is `id`, or whose id alone begins with it (letters in either case).
// A whole id names its line even when shorter than kMinIdPrefix.
LineSearch FindLine(const std::vector<Entry>& entries, const QString& id);

// The lines of a safe programming, each nullptr when the journal holds none: ProgramSafely
// appends the read with its backup, the programming and the read-back one after the other,
// so they are the neighbouring lines of one station on one bench (the same label, program,
// user, machine and device) around the programming.
struct ProgrammingRun {
    const Entry* backupRead = nullptr;  // the read before programming that named a backup
    const Entry* program = nullptr;
    const Entry* verify = nullptr;
};

// The run the line at `index` belongs to: that of the programming it is, the programming
// whose backup it named, or the programming it verified. A read that named no backup
// belongs to none: the run is empty.
ProgrammingRun RunOfLine(const std::vector<Entry>& entries, std::size_t index);

}  // namespace de4::journal

/*
 * Searches journal entries already in memory. One search finds a line by id, trying whole ids
 * before prefixes; the other walks outward from a line to the nearest lines of the same station
 * and pieces together a programming run. The run's pointers lead into the caller's vector, so they
 * hold only while it is neither changed nor destroyed.
 */
#include "journal/LineLookup.h"

namespace de4::journal {
namespace {

// Whether two lines are of one station on one bench.
bool SameStation(const Entry& a, const Entry& b) {
    return a.label == b.label && a.context.program == b.context.program &&
           a.context.user == b.context.user && a.context.host == b.context.host &&
           a.context.device == b.context.device;
}

// The line of the same station on the same bench next before (step -1) or after (+1)
// the line at `index`.
const Entry* Neighbour(const std::vector<Entry>& entries, std::size_t index, int step) {
    const Entry& line = entries[index];
    // The bound is tested before i moves, so a step back from 0 cannot wrap the unsigned index.
    for (std::size_t i = index; step < 0 ? i > 0 : i + 1 < entries.size();) {
        i = step < 0 ? i - 1 : i + 1;
        if (SameStation(entries[i], line)) {
            return &entries[i];
        }
    }
    return nullptr;
}

bool IsBackupRead(const Entry* e) {
    return e != nullptr && e->exchange == Exchange::Read && !e->backup.isEmpty();
}

}  // namespace

LineSearch FindLine(const std::vector<Entry>& entries, const QString& id) {
    LineSearch search;
    // Whole ids go first, so an id that also begins a longer one is found and not called
    // ambiguous.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id.compare(id, Qt::CaseInsensitive) == 0) {
            return {LineSearch::End::Found, i, 1};
        }
    }
    if (id.size() < kMinIdPrefix) {
        search.end = LineSearch::End::TooShort;
        return search;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id.startsWith(id, Qt::CaseInsensitive)) {
            // Holds the last match, so it names the line only when count ends at 1.
            search.index = i;
            ++search.count;
        }
    }
    search.end = search.count == 0   ? LineSearch::End::NotFound
                 : search.count == 1 ? LineSearch::End::Found
                                     : LineSearch::End::Ambiguous;
    return search;
}

ProgrammingRun RunOfLine(const std::vector<Entry>& entries, std::size_t index) {
    ProgrammingRun run;
    if (index >= entries.size()) {
        return run;
    }
    std::size_t program = index;
    const Entry& line = entries[index];
    if (line.exchange != Exchange::Program) {
        // A verify looks back for its programming, a read looks forward. With a backup read,
        // programming and verify of one station at 4, 5 and 7, and another station's line at 6,
        // starting from 7 skips 6 and finds 5.
        const Entry* other = Neighbour(entries, index, line.exchange == Exchange::Verify ? -1 : 1);
        if ((line.exchange == Exchange::Read && line.backup.isEmpty()) || other == nullptr ||
            other->exchange != Exchange::Program) {
            return run;
        }
        program = static_cast<std::size_t>(other - entries.data());
    }
    run.program = &entries[program];
    if (const Entry* before = Neighbour(entries, program, -1); IsBackupRead(before)) {
        run.backupRead = before;
    }
    if (const Entry* after = Neighbour(entries, program, 1);
        after != nullptr && after->exchange == Exchange::Verify) {
        run.verify = after;
    }
    return run;
}

}  // namespace de4::journal

// The link's exchanges, each followed by its line in the journal, and the safe
// programming of de4tool built from them: read the station and keep what it held, write,
// read back and compare.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "journal/Journal.h"
#include "journal/LinkOutcome.h"
#include "journal/RecordDiff.h"
#include "link/Link.h"

namespace de4::journal {

// What the exchanges run on and write to. `host` must be the host `link` shows its
// messages through.
struct Recorder {
    RadioLink& link;
    RecordingHost& host;
    Journal& journal;
    Context context;

    // A line of this recorder's context for the exchange, stamped now.
    Entry NewEntry(Exchange exchange, const QString& label, const QString& file) const;
};

struct ReadOutcome {
    Entry entry;  // not appended yet: a backup may still be named in it
    LinkResult result;
    bool ok = false;  // result.Succeeded()
    // The bytes the station sent: on success its image; also when only the checksums were
    // wrong (a station whose memory was never written answers so).
    std::optional<TParamImage> received;
    bool BadChecksums() const { return !ok && entry.outcome == QLatin1String("bad-checksum"); }
};

// The read-out; the caller appends outcome.entry when it has added what it wants to.
ReadOutcome ReadRecorded(Recorder& recorder, Exchange exchange, const QString& label,
                         const QString& file);

// Programming with `image`, journalled. Succeeds when "Програмування завершено" was
// reached.
LinkResult ProgramRecorded(Recorder& recorder, const TParamImage& image, const QString& label,
                           const QString& file, Entry* line = nullptr);

struct SafeProgramOptions {
    bool readFirst = true;  // read and back up before writing
    bool verify = true;     // read back and compare after writing
    bool force = false;     // write even when the station could not be read first
    QString label;
    QString file;           // the .dat file the image was built from
    QString backupsFolder;  // where what the station held is kept
    std::uint8_t backupBand = kBandByteVHF;
    // Also keeps what the station held in a file the user named; returns why it could
    // not, or "" on success.
    std::function<QString(const TParamFileRecord&)> saveExtraBackup;
};

struct SafeProgramResult {
    enum class End : std::uint8_t {
        Done,              // programmed (and, when asked, verified identical)
        ReadFirstFailed,   // the station could not be read first: nothing was written
        BackupFailed,      // what it held could not be kept: nothing was written
        ProgramFailed,     // the link failed while programming
        VerifyReadFailed,  // programmed, but the read-back failed (its checksums included)
        VerifyDiffers,     // programmed, and the station holds something else
    };
    End end = End::Done;
    LinkResult link;  // the failure of the exchange that ended it (ReadFirstFailed,
                      // ProgramFailed, VerifyReadFailed)
    std::optional<ReadOutcome> before;  // the read before writing, when there was one
    QString backupPath;                 // the backups folder's copy
    QString backupError;
    std::optional<Entry> program;      // the programming's line, once it was tried
    std::optional<ReadOutcome> after;  // the read-back, when there was one
    RecordComparison differences;      // sent against read back
};

SafeProgramResult ProgramSafely(Recorder& recorder, const TParamImage& image,
                                const SafeProgramOptions& options);

// ProgramSafely in its two halves, for a caller that looks at what the station held
// before anything is written (the fleet knows the images it has just verified into other
// stations). ReadFirst reads the station, keeps what it held and journals the read; it
// returns false, with result.end saying why, when writing must not go on. WriteAndVerify
// programs and, when asked, reads back and compares. ProgramSafely is ReadFirst (when
// options.readFirst) and then WriteAndVerify.
bool ReadFirst(Recorder& recorder, const SafeProgramOptions& options, SafeProgramResult& result);
void WriteAndVerify(Recorder& recorder, const TParamImage& image, const SafeProgramOptions& options,
                    SafeProgramResult& result);

}  // namespace de4::journal

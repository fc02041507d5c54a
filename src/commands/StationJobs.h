// The two jobs both front ends do with a station, written once: the read-out and the
// programming, each exchange told to the observer the front end hands in (the journal)
// once it is over, so that a line says what was done.
//
// The window's "ЗЧИТУВАННЯ РПЗУ" is ReadStationOntoSheet; `de4tool read` is ReadStation
// with the record saved to a file, `de4tool diff station:` ReadStation alone. The
// programming is ProgramSheet (the window's "ПРОГРАМУВАННЯ", `de4tool program`) or
// ProgramStation with an image (`de4tool fleet`); by default it is safe: the station is
// read first and what it held kept, the image written, then read back and compared. The
// window's settings may turn both reads off: ProgramOptions::Bare(), the bare write of its
// design.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "commands/ExchangeObserver.h"
#include "commands/RecordDiff.h"
#include "files/FileAccess.h"
#include "image/ParamImage.h"
#include "link/Link.h"
#include "link/LinkResult.h"
#include "sheet/ParamSheet.h"

namespace de4 {

// ---- The read-out. ----

struct ReadOutcome {
    LinkResult result;
    // The bytes the station sent: on success its image; also when only the checksums were
    // wrong (a station whose memory was never written answers so).
    std::optional<TParamImage> received;
    // The save ReadOptions asked for; Ok when none was asked or the read failed.
    FileResult saved = FileResult::Ok();

    bool Succeeded() const { return result.Succeeded(); }
    // Both blocks came, but a checksum does not match.
    bool BadChecksums() const { return result.failure == LinkFailure::BadChecksum; }
};

// Where a read-out is saved: the record of the image with `band`, replacing `path`
// whole through `files`. The line names the file as `lineName` (its absolute name), and
// only once it holds what was read.
struct ReadSave {
    FileAccess& files;
    std::string path;
    Band band = Band::VHF;
    std::string lineName;
};

struct ReadOptions {
    std::string label;
    const ReadSave* save = nullptr;  // nothing saved when null
};

// The read-out (the link's ReadImage), then the save when asked for, then its line. While
// an exchange runs it fails as Busy, and nothing is told.
ReadOutcome ReadStation(RadioLink& link, ExchangeObserver& observer,
                        const ReadOptions& options = {});

// The read-out onto a sheet: on success - once the success was shown - LoadImage, then
// its line. The band is not touched; the sheet changes on no failure.
ReadOutcome ReadStationOntoSheet(RadioLink& link, ExchangeObserver& observer, ParamSheet& sheet);

// ---- The programming. ----

// Asked when the read before writing came whole but its checksums are wrong (a station
// whose memory was never written answers so), once what came was kept (`backup` says
// where): true writes all the same.
using WriteDespiteBadChecksums =
    std::function<bool(const ReadOutcome& before, const BackupKept& backup)>;

struct ProgramOptions {
    bool readFirst = true;  // read the station and keep what it held before writing
    bool verify = true;     // read it back after writing and compare
    bool force = false;     // write even when the station could not be read first
    // Without one (and without `force`), a read with wrong checksums stops the run as any
    // failed read does. A read the user cancelled stops it whatever these say.
    WriteDespiteBadChecksums despiteBadChecksums;
    std::string label;
    std::string file;  // the .dat file the image came from, as the lines name it (absolute)
    std::uint8_t backupBand = kBandByteVHF;  // the band byte of what the station held
    // Also keeps what the station held in this file (through `files`); when that save
    // fails nothing is written. Ignored while `files` is null.
    FileAccess* files = nullptr;
    std::string extraBackup;

    // The window's "ПРОГРАМУВАННЯ" as designed: the image written, nothing read.
    static ProgramOptions Bare() {
        ProgramOptions bare;
        bare.readFirst = false;
        bare.verify = false;
        return bare;
    }
};

enum class ProgramEnd : std::uint8_t {
    Done,              // programmed (and, when asked, verified identical)
    ReadFirstFailed,   // the station could not be read first: nothing was written
    BackupFailed,      // what it held could not be kept: nothing was written
    Withheld,          // the caller chose, after the read, not to write: nothing was written
                       // (BeforeWriting, or ProgramOptions::despiteBadChecksums)
    ProgramFailed,     // the link failed while programming
    VerifyReadFailed,  // programmed, but the read-back failed (its checksums included)
    VerifyDiffers,     // programmed, and the station holds something else
    Busy,              // asked for while an exchange runs: nothing was done or told
};

struct ProgramOutcome {
    ProgramEnd end = ProgramEnd::Done;
    // The failure of the exchange that ended it (ReadFirstFailed, ProgramFailed,
    // VerifyReadFailed, Busy); Ok otherwise.
    LinkResult result;
    TParamImage image;                          // what was (or would have been) sent
    std::optional<ReadOutcome> before;          // the read before writing, when there was one
    BackupKept backup;                          // the observer's copy of what the station held
    FileResult extraBackup = FileResult::Ok();  // ProgramOptions::extraBackup's save
    std::optional<LinkResult> program;          // the programming, once it was tried
    std::optional<ReadOutcome> after;           // the read-back, when there was one
    RecordComparison differences;               // sent against read back

    // Whether the image went out whole ("Програмування завершено" was reached).
    bool Programmed() const {
        return end == ProgramEnd::Done || end == ProgramEnd::VerifyReadFailed ||
               end == ProgramEnd::VerifyDiffers;
    }
};

// Asked once the station was read first and what it held kept, whether to write; false
// ends the run as Withheld (the fleet asks about a station it has seen under another label).
using BeforeWriting = std::function<bool(const ReadOutcome& before)>;

// The programming with `image`: when options.readFirst, the read (its line naming the
// backup), stopping when it failed (unless options.force, or the question of
// options.despiteBadChecksums says to go on), was cancelled, or what the station held could
// not be kept; then `beforeWriting`; the programming and its line; when options.verify,
// the read-back, compared field by field, and its line.
ProgramOutcome ProgramStation(RadioLink& link, ExchangeObserver& observer, const TParamImage& image,
                              const ProgramOptions& options,
                              const BeforeWriting& beforeWriting = {});

// Programming the sheet: CheckedImage, then ProgramStation. While an exchange runs (a menu
// command chosen during one of its pauses) it ends as Busy before the sheet is touched.
ProgramOutcome ProgramSheet(RadioLink& link, ExchangeObserver& observer, ParamSheet& sheet,
                            const ProgramOptions& options);

}  // namespace de4

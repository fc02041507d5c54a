// What the station of a label held at a time, as the journal tells it: the image of the
// label's last line up to then that shows what the station held (KnownHeld: a programming
// that was done, a read-out or verify that came back whole), with the backup that keeps
// it when the line is the read before a programming. What restoring a station from the
// journal programs.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "journal/Journal.h"
#include "journal/JournalQuery.h"

namespace de4::journal {

struct HeldImage {
    TParamImage image;
    Entry line;  // the line that shows it
    // The line's backup file, when it names one: whether the file is there and holds the
    // same image. The line is the record; a backup that is gone or holds another image
    // is said, never taken over it.
    enum class Backup : std::uint8_t { None, Same, Missing, Differs };
    Backup backup = Backup::None;
    std::uint8_t backupBand = 0;  // Same: the band byte of the backup's record
};

struct HeldAt {
    std::optional<HeldImage> held;
    // Why nothing is known: the journal could not be read, no line of the label comes up
    // to then, or none of them shows what the station held.
    QString error;
};

// What the station labelled `label` held at `at` (now, when not given): a line at `at`
// itself counts.
HeldAt ImageHeldAt(Store& store, const QString& label, const std::optional<QDateTime>& at);

// A line's image as a record to put on a sheet, as a file read from the disk would be.
struct LineRecord {
    enum class End : std::uint8_t {
        Ready,
        NoImage,    // the line records no image (a read that failed before block A)
        NotIntact,  // its image is not the one its SHA-256 was written for, or has none
    };
    End end = End::NoImage;
    TParamFileRecord record;  // Ready: the image, and the band byte
};

// The record of `line`'s image: with the band byte of the line's backup when that file is
// there and holds the same image, else `bandByte` (a station's memory says nothing of the
// band, so a line's image is shown in the band the sheet is in, as a read-out is).
LineRecord RecordOfLine(const Entry& line, std::uint8_t bandByte);

}  // namespace de4::journal

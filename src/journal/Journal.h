// The journal: one JSON line for every programming, read-out and verify, from the window
// and from de4tool alike, appended and never rewritten; and the backups folder beside it,
// where what a station held before it was programmed is kept.
//
// The journal is a record, not a part of the exchange: a journal that cannot be written
// is said so once, and the exchange goes on.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "commands/ExchangeObserver.h"
#include "files/ParamFile.h"
#include "image/ParamImage.h"
#include "journal/LinkOutcome.h"

namespace de4::journal {

// $DE4_JOURNAL when it is set, else journal.jsonl in de4prog's folder of the user's data
// (~/.local/share/de4prog/journal.jsonl on Linux).
QString JournalPath();

// The backups folder beside the journal at `journalPath`.
QString BackupsFolder(const QString& journalPath);

using Exchange = StationExchange;
QString ExchangeName(Exchange exchange);  // "program", "read", "verify"
std::optional<Exchange> ExchangeFromName(const QString& name);

// Who runs the exchanges, and on what: filled once by a front end.
struct Context {
    QString program;  // "de4tool", "de4prog"
    QString version;
    QString user;
    QString host;
    QString port;    // the window's port button ("com1", "com2"); empty for de4tool
    QString device;  // the device it opens
    QString serial;  // the adapter's serial number, where the system knows one
};

// The program's name (the application's), this build's version, the user and the machine.
Context CurrentContext();

// The serial number of the USB adapter behind `device` (a by-id name is followed to its
// device); empty when there is none.
QString AdapterSerial(const QString& device);

// One line of the journal.
struct Entry {
    // The line's own name, unique across benches: a random UUID given when the line is
    // made (NewLineId). A line written before lines had one is named by ReadJournal after
    // its bytes ("L" and 16 hexadecimal digits of their SHA-256), the same at every read.
    QString id;
    QDateTime time;  // with the zone it was written in
    Context context;
    Exchange exchange = Exchange::Read;
    QString label;   // the station's label, where one was given
    QString file;    // the .dat file the sheet came from (program) or went to (read)
    QString backup;  // read before programming: the backup file that holds what came back
    std::optional<TParamImage> image;  // sent (program), received (read, verify)
    // The SHA-256 the line was written with, as read back (EntryToJson writes that of
    // `image`); empty for a line made here or one that records none.
    QString recordedSha256;
    Outcome outcome = Outcome::Ok;
    QString message;              // the message shown, on failure
    std::optional<bool> matches;  // verify: the station holds what was sent
    QStringList differs;          // verify: the keys of the fields that differ

    bool Succeeded() const { return outcome == Outcome::Ok; }
};

// Whether a line read from the journal holds an image and the SHA-256 it records is that
// image's: false for a line whose image or hash was changed after it was written, or that
// records an image without a hash.
bool ImageIntact(const Entry& entry);

// The 30 bytes as 60 hexadecimal digits, and their SHA-256 in hexadecimal.
QString ImageHex(const TParamImage& image);
std::optional<TParamImage> ImageFromHex(const QString& hex);
QString ImageSha256(const TParamImage& image);
// The SHA-256 of WithPasswordMasked(image): what is printed beside a sheet whose password
// is masked, since with the rest of the sheet shown the hash of the whole image gives the
// password away to anyone who tries the million six-digit values.
QString MaskedImageSha256(const TParamImage& image);

// A new line id (a random UUID without braces).
QString NewLineId();

// The time in ISO 8601 with milliseconds and the zone's offset.
QString TimeText(const QDateTime& time);

QJsonObject EntryToJson(const Entry& entry);
// Nothing when the object is not a journal line (no time, exchange or outcome a line holds).
std::optional<Entry> EntryFromJson(const QJsonObject& object);

// Appends lines to the journal at a path. Each line goes to the end of the file in one
// write of its own, so that lines of programs writing at the same time never mix, and
// after a newline, so that a line cut short before it (a full disk) swallows none; a
// missing folder is created. Only a regular file is written: a FIFO, a device or a folder
// at the path is said once and never waited for.
class Journal {
  public:
    using Warn = std::function<void(const QString& text)>;
    Journal(QString path, Warn warn);

    const QString& Path() const { return path_; }

    // Appends the line; on failure warns (the first time only) and returns false. A
    // journal of this user's that others may read is made the user's alone, and said so
    // once; one of another user's that others may read is said once.
    bool Append(const Entry& entry);

    // What is said once for each kind, whatever comes of later appends.
    enum class Notice : std::uint8_t { Unwritable, JournalOpen, BackupsFolderOpen };
    // Warns with `text` unless this kind was said before.
    void WarnOnce(Notice kind, const QString& text);

  private:
    QString path_;
    Warn warn_;
    std::uint8_t said_ = 0;  // a bit for each Notice said
};

struct BackupResult {
    QString path;     // the file written, on success
    QString error;    // why nothing was written, on failure
    QString warning;  // the folder was open to others (and was narrowed, when the user's)
    bool Succeeded() const { return error.isEmpty(); }
};

// Keeps `record` in `folder` (created when missing, mode 0700; one of the user's that
// others may look into is narrowed to that) as <yyyyMMdd-HHmmss>-<label>.dat, mode 0600. An
// existing file is never written over: a name already taken gets "-2",
// "-3", ... before ".dat". Characters of the label that do not belong in a file name
// become "_"; an empty label counts as "station".
BackupResult SaveBackup(const QString& folder, const TParamFileRecord& record,
                        const QDateTime& time, const QString& label);

struct ReadResult {
    std::vector<Entry> entries;  // in the order of the file
    // The numbers (the first line is 1) of the lines that are not journal lines: a line
    // cut short by a full disk, an edit by hand. Blank lines are no lines of the journal
    // and are passed over, but counted.
    std::vector<qint64> unreadableLines;
    QString error;  // the journal exists but could not be read: not a regular file, ...
};

// The longest line read: a journal line is well under a kilobyte, and longer ones are
// counted unreadable without being kept.
inline constexpr qsizetype kMaxLineBytes = 1 << 20;

// Reads the whole journal, a line at a time; a missing journal reads as empty.
ReadResult ReadJournal(const QString& path);

}  // namespace de4::journal

/*
 * Runs read-outs and programming over the radio link, turns each result into a journal entry, and
 * chains them into a guarded write. ProgramSafely first lets ReadFirst back up what the station
 * holds, and goes on to WriteAndVerify only if that allows it. ReadRecorded leaves its entry for
 * the caller to complete and append, whereas ProgramRecorded appends its own. The two halves share
 * one SafeProgramResult, which gathers the entries, the differences and the reason for the end.
 */
#include "journal/RecordedExchanges.h"

#include <QDir>

#include <algorithm>

#include "commands/Commands.h"
#include "commands/LinkMessages.h"
#include "files/ParamFile.h"

namespace de4::journal {
namespace {

// A result that did not succeed must carry a failure, which is dereferenced here.
void SetOutcome(Entry& entry, const LinkResult& result) {
    if (result.Succeeded()) {
        entry.outcome = QStringLiteral("ok");
        return;
    }
    entry.outcome = LinkFailureKind(*result.failure);
    entry.message = QString::fromStdString(FailureMessage(result));
}

// The image the read-out left in the link's reply buffer.
TParamImage ReplyImage(const RadioLink& link) {
    TParamImage image;
    std::copy_n(link.ReplyBuffer.begin(), kImageSize, image.bytes.begin());
    return image;
}

}  // namespace

// Called before the exchange starts, so the time in the journal is its beginning; ReadFirst gives
// the same time to the backup.
Entry Recorder::NewEntry(Exchange exchange, const QString& label, const QString& file) const {
    Entry entry;
    entry.id = NewLineId();
    entry.time = QDateTime::currentDateTime();
    entry.context = context;
    entry.exchange = exchange;
    entry.label = label;
    entry.file = file;
    return entry;
}

ReadOutcome ReadRecorded(Recorder& recorder, Exchange exchange, const QString& label,
                         const QString& file) {
    ReadOutcome outcome;
    outcome.entry = recorder.NewEntry(exchange, label, file);
    recorder.host.Reset();
    TParamImage image;
    outcome.result = ReadStation(recorder.link, image);
    outcome.ok = outcome.result.Succeeded();
    // Must come before BadChecksums() is asked, which goes by the outcome text set here.
    SetOutcome(outcome.entry, outcome.result);
    if (outcome.ok) {
        outcome.received = image;
    } else if (outcome.BadChecksums()) {
        outcome.received = ReplyImage(recorder.link);  // both blocks came, the sums are wrong
    }
    // Stays empty after any failure other than wrong checksums.
    outcome.entry.image = outcome.received;
    return outcome;
}

// The line is appended whether or not the programming succeeded, and its image is what was sent,
// not proof of what the station now holds.
LinkResult ProgramRecorded(Recorder& recorder, const TParamImage& image, const QString& label,
                           const QString& file, Entry* line) {
    Entry entry = recorder.NewEntry(Exchange::Program, label, file);
    recorder.host.Reset();
    const LinkResult ok = recorder.link.ProgramImage(image);
    SetOutcome(entry, ok);
    entry.image = image;
    recorder.journal.Append(entry);
    if (line != nullptr) {
        *line = entry;
    }
    return ok;
}

// With options.force a failed read does not stop the writing, but a failed backup still does. A
// read with wrong checksums is backed up too, even when it then ends in ReadFirstFailed. On true,
// result.end is still its default Done though nothing has been written, so callers must go by the
// return value.
bool ReadFirst(Recorder& recorder, const SafeProgramOptions& options, SafeProgramResult& result) {
    using End = SafeProgramResult::End;
    ReadOutcome before = ReadRecorded(recorder, Exchange::Read, options.label, {});
    if (before.received) {
        TParamFileRecord held;
        held.SetImage(*before.received);
        held.SetBandByte(options.backupBand);
        const BackupResult saved =
            SaveBackup(options.backupsFolder, held, before.entry.time, options.label);
        if (!saved.warning.isEmpty()) {
            recorder.journal.WarnOnce(Journal::Notice::BackupsFolderOpen, saved.warning);
        }
        if (saved.Succeeded()) {
            // Shown to the user as the system writes paths; the journal keeps '/'.
            result.backupPath = QDir::toNativeSeparators(saved.path);
            before.entry.backup = saved.path;
        } else {
            result.backupError = saved.error;
        }
        // Tried only once the folder's copy is saved; its failure counts as a failed backup just
        // the same.
        if (result.backupError.isEmpty() && options.saveExtraBackup) {
            result.backupError = options.saveExtraBackup(held);
        }
    }
    // Appended after the backup, so that the line can name it, and before the checks, so that a
    // refused run is journalled too.
    recorder.journal.Append(before.entry);
    const bool readable = before.ok || (before.BadChecksums() && options.force);
    if (!readable && !options.force) {
        result.link = before.result;
    }
    result.before = std::move(before);
    // Checked before the read's own failure: wrong checksums whose bytes could not be saved end as
    // BackupFailed.
    if (!result.backupError.isEmpty()) {
        result.end = End::BackupFailed;
        return false;
    }
    if (!readable && !options.force) {
        result.end = End::ReadFirstFailed;
        return false;
    }
    return true;
}

// result.program is filled even when programming fails, so the caller has its line in either case.
void WriteAndVerify(Recorder& recorder, const TParamImage& image, const SafeProgramOptions& options,
                    SafeProgramResult& result) {
    using End = SafeProgramResult::End;
    Entry line;
    LinkResult programmed = ProgramRecorded(recorder, image, options.label, options.file, &line);
    result.program = std::move(line);
    if (!programmed) {
        result.end = End::ProgramFailed;
        result.link = std::move(programmed);
        return;
    }
    // Stands when no verification is asked for; otherwise the checks below may replace it.
    result.end = End::Done;
    if (!options.verify) {
        return;
    }

    ReadOutcome after = ReadRecorded(recorder, Exchange::Verify, options.label, options.file);
    // Wrong checksums also leave bytes in `received`, but they are not compared: `differences` and
    // the entry's `matches` keep their defaults.
    if (after.ok) {
        result.differences = CompareRecords({image, std::nullopt}, {*after.received, std::nullopt});
        after.entry.matches = *after.received == image;
        for (const FieldChange& change : result.differences.fields) {
            after.entry.differs << QString::fromUtf8(
                change.field->key.data(), static_cast<qsizetype>(change.field->key.size()));
        }
        for (const ByteChange& change : result.differences.bytes) {
            after.entry.differs << QString::fromUtf8(
                change.field->name.data(), static_cast<qsizetype>(change.field->name.size()));
        }
    }
    // Waits until the comparison is in the entry, yet runs for a failed read-back as well.
    recorder.journal.Append(after.entry);
    if (!after.ok) {
        result.end = End::VerifyReadFailed;  // bytes with wrong checksums are not trusted
        result.link = after.result;
    } else if (!result.differences.Identical()) {
        result.end = End::VerifyDiffers;
    }
    result.after = std::move(after);
}

// Without options.readFirst nothing is backed up and result.before stays empty. When ReadFirst
// returns false, its result is handed back as it is and the station is not written to.
SafeProgramResult ProgramSafely(Recorder& recorder, const TParamImage& image,
                                const SafeProgramOptions& options) {
    SafeProgramResult result;
    if (!options.readFirst || ReadFirst(recorder, options, result)) {
        WriteAndVerify(recorder, image, options, result);
    }
    return result;
}

}  // namespace de4::journal

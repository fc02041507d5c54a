#include "commands/StationJobs.h"

#include <algorithm>
#include <utility>

#include "commands/Commands.h"
#include "image/Codec.h"

namespace de4 {
namespace {

// The image the read-out left in the link's reply buffer.
TParamImage ReplyImage(const RadioLink& link) {
    TParamImage image;
    std::copy_n(link.ReplyBuffer.begin(), kImageSize, image.bytes.begin());
    return image;
}

// The read-out itself, begun with the observer; its line is the caller's to tell.
ReadOutcome ReadOnly(RadioLink& link, ExchangeObserver& observer, StationExchange exchange) {
    observer.ExchangeBegins(exchange);
    ReadOutcome outcome;
    TParamImage image;
    outcome.result = link.ReadImage(image);
    if (outcome.Succeeded()) {
        outcome.received = image;
    } else if (outcome.BadChecksums()) {
        outcome.received = ReplyImage(link);  // both blocks came, the sums are wrong
    }
    return outcome;
}

ExchangeLine LineOf(StationExchange exchange, const ReadOutcome& read, const std::string& label,
                    const std::string& file) {
    ExchangeLine line;
    line.exchange = exchange;
    line.label = label;
    line.file = file;
    line.result = read.result;
    line.image = read.received;
    return line;
}

// What the station held kept by the observer and, when asked, in the extra file too.
void KeepWhatWasHeld(ExchangeObserver& observer, const ProgramOptions& options,
                     const TParamImage& held, ProgramOutcome& outcome) {
    TParamFileRecord record;
    record.SetImage(held);
    record.SetBandByte(options.backupBand);
    outcome.backup = observer.KeepBackup(record, options.label);
    if (outcome.backup.Succeeded() && options.files != nullptr && !options.extraBackup.empty()) {
        outcome.extraBackup = SaveRecord(*options.files, options.extraBackup, record);
    }
}

// The read before writing: its line names the backup. False when writing must not go on,
// with outcome.end saying why: never after a cancel, after wrong checksums only when
// forced or the question says so, after any other failure only when forced.
bool ReadFirst(RadioLink& link, ExchangeObserver& observer, const ProgramOptions& options,
               ProgramOutcome& outcome) {
    ReadOutcome before = ReadOnly(link, observer, StationExchange::Read);
    ExchangeLine line = LineOf(StationExchange::Read, before, options.label, {});
    if (before.received) {
        KeepWhatWasHeld(observer, options, *before.received, outcome);
        line.backup = outcome.backup.path;
    }
    observer.ExchangeDone(line);
    const bool cancelled = before.result.failure == LinkFailure::Cancelled;
    const bool goOn = before.Succeeded() || (options.force && !cancelled);
    outcome.before = std::move(before);
    if (!outcome.backup.Succeeded() || !outcome.extraBackup.Succeeded()) {
        outcome.end = ProgramEnd::BackupFailed;
        return false;
    }
    if (!goOn && outcome.before->BadChecksums() && options.despiteBadChecksums) {
        if (!options.despiteBadChecksums(*outcome.before, outcome.backup)) {
            outcome.end = ProgramEnd::Withheld;
            return false;
        }
        return true;
    }
    if (!goOn) {
        outcome.end = ProgramEnd::ReadFirstFailed;
        outcome.result = outcome.before->result;
        return false;
    }
    return true;
}

// The read-back: compared with what was sent, and its line.
void Verify(RadioLink& link, ExchangeObserver& observer, const TParamImage& image,
            const ProgramOptions& options, ProgramOutcome& outcome) {
    ReadOutcome after = ReadOnly(link, observer, StationExchange::Verify);
    ExchangeLine line = LineOf(StationExchange::Verify, after, options.label, options.file);
    if (after.Succeeded()) {
        outcome.differences =
            CompareRecords({image, std::nullopt}, {*after.received, std::nullopt});
        line.matches = *after.received == image;
        line.differs = DifferingNames(outcome.differences);
    }
    observer.ExchangeDone(line);
    if (!after.Succeeded()) {
        outcome.end = ProgramEnd::VerifyReadFailed;  // bytes with wrong checksums are not trusted
        outcome.result = after.result;
    } else if (!outcome.differences.Identical()) {
        outcome.end = ProgramEnd::VerifyDiffers;
    }
    outcome.after = std::move(after);
}

// The programming and its line, then the read-back when asked for.
void WriteAndVerify(RadioLink& link, ExchangeObserver& observer, const TParamImage& image,
                    const ProgramOptions& options, ProgramOutcome& outcome) {
    observer.ExchangeBegins(StationExchange::Program);
    const LinkResult programmed = link.ProgramImage(image);
    ExchangeLine line;
    line.exchange = StationExchange::Program;
    line.label = options.label;
    line.file = options.file;
    line.result = programmed;
    line.image = image;
    observer.ExchangeDone(line);
    outcome.program = programmed;
    if (!programmed) {
        outcome.end = ProgramEnd::ProgramFailed;
        outcome.result = programmed;
        return;
    }
    outcome.end = ProgramEnd::Done;
    if (options.verify) {
        Verify(link, observer, image, options, outcome);
    }
}

// The read-out, then the save and the line: the line names the file only once it holds
// what was read.
ReadOutcome ReadAndTell(RadioLink& link, ExchangeObserver& observer, const ReadOptions& options,
                        ParamSheet* sheet) {
    if (link.ExchangeRunning()) {
        return {LinkResult::Fail(LinkFailure::Busy), std::nullopt};
    }
    ReadOutcome read = ReadOnly(link, observer, StationExchange::Read);
    std::string file;
    if (read.Succeeded() && options.save != nullptr) {
        const ReadSave& save = *options.save;
        read.saved = SaveImage(save.files, save.path, *read.received, save.band);
        if (read.saved.Succeeded()) {
            file = save.lineName;
        }
    }
    if (read.Succeeded() && sheet != nullptr) {
        LoadImage(*sheet, *read.received);
    }
    observer.ExchangeDone(LineOf(StationExchange::Read, read, options.label, file));
    return read;
}

ProgramOutcome Busy(const TParamImage& image) {
    ProgramOutcome busy;
    busy.end = ProgramEnd::Busy;
    busy.result = LinkResult::Fail(LinkFailure::Busy);
    busy.image = image;
    return busy;
}

}  // namespace

ReadOutcome ReadStation(RadioLink& link, ExchangeObserver& observer, const ReadOptions& options) {
    return ReadAndTell(link, observer, options, nullptr);
}

ReadOutcome ReadStationOntoSheet(RadioLink& link, ExchangeObserver& observer, ParamSheet& sheet) {
    return ReadAndTell(link, observer, {}, &sheet);
}

ProgramOutcome ProgramStation(RadioLink& link, ExchangeObserver& observer, const TParamImage& image,
                              const ProgramOptions& options, const BeforeWriting& beforeWriting) {
    if (link.ExchangeRunning()) {
        return Busy(image);
    }
    ProgramOutcome outcome;
    outcome.image = image;
    if (options.readFirst) {
        if (!ReadFirst(link, observer, options, outcome)) {
            return outcome;
        }
        if (beforeWriting && !beforeWriting(*outcome.before)) {
            outcome.end = ProgramEnd::Withheld;
            return outcome;
        }
    }
    WriteAndVerify(link, observer, image, options, outcome);
    return outcome;
}

ProgramOutcome ProgramSheet(RadioLink& link, ExchangeObserver& observer, ParamSheet& sheet,
                            const ProgramOptions& options) {
    if (link.ExchangeRunning()) {
        return Busy({});
    }
    return ProgramStation(link, observer, CheckedImage(sheet), options);
}

}  // namespace de4

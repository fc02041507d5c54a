/*
 * Turns the finished outcome of a programming run into what the user sees. ReportProgramRun first
 * has EndOf boil the outcome down to a failure kind, a message and a note; the note goes to
 * standard error, and then either one JSON object or plain text goes to standard output. The exit
 * status is worked out separately from the outcome's end, so both forms return the same one. The
 * showPassword setting is handed down to the helpers that show bytes or values, and these mask
 * what it hides.
 */
#include "tool/ProgramReport.h"

#include <QDir>
#include <QJsonArray>
#include <QTextStream>
#include <vector>

#include "commands/LinkMessages.h"
#include "image/ParamImage.h"
#include "journal/LinkOutcome.h"
#include "platform/Arguments.h"
#include "text/Hex.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/JsonOutput.h"
#include "tool/RecordFindings.h"
#include "tool/TextTable.h"
#include "tool/Words.h"

namespace de4::tool {
namespace {

// A byte of the tables, "**" where it would give the password away.
QString ShownHex(const TParamImage& image, std::size_t offset, bool showPassword) {
    const std::optional<std::uint8_t> byte = ShownByte(image, offset, showPassword);
    return byte ? Utf8Text(HexByte(*byte)) : QStringLiteral("**");
}

// Prints the fields in which the image read back differs from the one sent; returns
// whether any does.
bool ReportDifferences(QTextStream& out, const TParamImage& sent, const TParamImage& read,
                       bool showPassword) {
    // The differing fields are gathered before anything is printed, because their number decides
    // between the success line, the singular heading and the plural one. Each field is compared by
    // the one byte at its offset.
    std::vector<const ImageField*> differing;
    for (const ImageField& field : kImageLayout) {
        if (sent[field.offset] != read[field.offset]) {
            differing.push_back(&field);
        }
    }
    if (differing.empty()) {
        out << Words::tr("Перевірено: радіостанція містить надісланий образ.\n");
        return false;
    }
    out << (differing.size() == 1 ? Words::tr("Перевірка не вдалася: 1 поле різниться:\n")
                                  : Words::tr("Перевірка не вдалася: полів, що різняться: %1:\n")
                                        .arg(differing.size()));
    TextTable table(QStringLiteral("  "));
    table.Add({Words::tr("поле"), Words::tr("надіслано"), Words::tr("зчитано")});
    for (const ImageField* f : differing) {
        table.Add({Utf8Text(f->name), ShownHex(sent, f->offset, showPassword),
                   ShownHex(read, f->offset, showPassword)});
    }
    table.Print(out);
    return true;
}

// The fields of the sheet that differ between what was sent and what came back.
void ReportSheetDifferences(QTextStream& out, const RecordComparison& diff, bool showPassword) {
    // With no sheet field changed the heading is left out as well, so it never stands above an
    // empty table.
    if (diff.fields.empty()) {
        return;
    }
    out << Words::tr("На аркуші:\n");
    TextTable table(QStringLiteral("  "));
    table.Add({Words::tr("поле"), Words::tr("надіслано"), Words::tr("зчитано")});
    for (const FieldChange& c : diff.fields) {
        table.Add({Utf8Text(SheetFieldTitle(*c.field)),
                   Utf8Text(ShownValue(*c.field, c.before, showPassword)),
                   Utf8Text(ShownValue(*c.field, c.after, showPassword))});
    }
    table.Print(out);
}

QJsonObject ImageJson(const TParamImage& image, bool showPassword) {
    QJsonObject o;
    InsertImage(o, image, showPassword);
    return o;
}

QJsonArray DifferencesJson(const RecordComparison& diff, const TParamImage& sent,
                           const TParamImage& read, bool showPassword) {
    // The array mixes two shapes: changes of sheet fields carry "key" and "title", changes of
    // single bytes carry "field" and "offset". Both have "sent" and "read", so a reader tells them
    // apart by the first keys.
    QJsonArray list;
    for (const FieldChange& c : diff.fields) {
        list.append(
            QJsonObject{{QStringLiteral("key"), Utf8Text(c.field->key)},
                        {QStringLiteral("title"), Utf8Text(SheetFieldTitle(*c.field))},
                        {QStringLiteral("sent"), FieldJson(*c.field, c.before, showPassword)},
                        {QStringLiteral("read"), FieldJson(*c.field, c.after, showPassword)}});
    }
    for (const ByteChange& c : diff.bytes) {
        const std::size_t at = c.field->offset;
        list.append(QJsonObject{{QStringLiteral("field"), Utf8Text(c.field->name)},
                                {QStringLiteral("offset"), c.field->offset},
                                {QStringLiteral("sent"), ShownByteJson(sent, at, showPassword)},
                                {QStringLiteral("read"), ShownByteJson(read, at, showPassword)}});
    }
    return list;
}

// How a run ended, in the words of --json and of standard error.
struct ProgramEndText {
    QString failure;  // the kind, for --json
    QString message;
    QString note;  // what the tool says about it, on standard error
};

// The kind --json gives a failed exchange, and its message.
void SayLinkFailure(const LinkResult& result, ProgramEndText& end) {
    // Overwrites both texts but leaves the note alone, so a note set earlier in EndOf survives a
    // later link failure.
    end.failure = journal::OutcomeText(journal::OutcomeOf(result));
    end.message = Utf8Text(FailureMessage(result));
}

// Why the station could not be read first, and whether the run went on.
QString ReadFirstNote(const ProgramOutcome& outcome) {
    // Needs outcome.before to be set; EndOf calls this only after checking that. The general
    // wording holds unless the station did answer and its checksums were wrong, when the text also
    // says whether a backup of those bytes exists.
    QString note = Words::tr("радіостанцію не вдалося спершу зчитати");
    if (outcome.before->BadChecksums()) {
        note = outcome.backup.path.empty()
                   ? Words::tr(
                         "радіостанція відповіла, але контрольні суми її пам'яті хибні (так "
                         "зчитується пам'ять, у яку ніколи не записували); те, що вона "
                         "надіслала, не збережено в жодній резервній копії")
                   : Words::tr(
                         "радіостанція відповіла, але контрольні суми її пам'яті хибні (так "
                         "зчитується пам'ять, у яку ніколи не записували); те, що вона "
                         "надіслала, збережено в %1")
                         .arg(ShownPath(outcome.backup.path));
    }
    // The ending follows from how the run ended: ReadFirstFailed means it stopped here, while any
    // other end means it went on in spite of the failed read.
    return note + (outcome.end == ProgramEnd::ReadFirstFailed
                       ? Words::tr(". Нічого не запрограмовано; --force програмує її все одно.")
                       : Words::tr("; --force: її програмують все одно."));
}

// What could not keep what the station held, "" when both backups were kept.
QString BackupError(const ProgramSaying& saying, const ProgramOutcome& outcome) {
    // The main backup is asked first, so when both failed only its error is told. An error of the
    // extra backup is prefixed with the path as the user gave it.
    if (!outcome.backup.Succeeded()) {
        return Utf8Text(outcome.backup.error);
    }
    if (!outcome.extraBackup.Succeeded()) {
        return saying.extraBackup + ": " + Utf8Text(outcome.extraBackup.Message());
    }
    return {};
}

ProgramEndText EndOf(const ProgramSaying& saying, const ProgramOutcome& outcome) {
    ProgramEndText end;
    // A failed first read is recorded before the switch, so that later stages can replace parts of
    // it. If the run went on and programming then failed, failure and message become those of the
    // programming, while the note still tells of the first read.
    if (outcome.before && !outcome.before->Succeeded()) {
        SayLinkFailure(outcome.before->result, end);
        end.note = ReadFirstNote(outcome);
    }
    switch (outcome.end) {
        case ProgramEnd::Done:
        // ReadFirstFailed needs nothing more, as its texts were filled in above. Done may also
        // arrive with those texts set, after a run that went on past a failed first read.
        case ProgramEnd::ReadFirstFailed:
            break;
        case ProgramEnd::BackupFailed:
            end.failure = QStringLiteral("backup-failed");
            end.message = BackupError(saying, outcome);
            end.note = end.message + Words::tr(". Нічого не запрограмовано.");
            break;
        case ProgramEnd::ProgramFailed:
        case ProgramEnd::Withheld:
        case ProgramEnd::Busy:
            SayLinkFailure(outcome.result, end);
            break;
        case ProgramEnd::VerifyReadFailed:
            SayLinkFailure(outcome.result, end);
            // Replaces a note about the first read, if there was one: the last failure is the one
            // told.
            end.note = Words::tr("перевірка: радіостанцію не вдалося зчитати знову.");
            break;
        case ProgramEnd::VerifyDiffers:
            end.failure = QStringLiteral("verify-differs");
            end.message = QStringLiteral("the station holds other values than were sent");
            break;
    }
    return end;
}

void PrintProgramJson(const QString& command, const ProgramSaying& saying,
                      const ProgramOutcome& outcome, const ProgramEndText& end,
                      const QJsonObject& more) {
    const bool shown = saying.showPassword;
    const TParamImage& sent = outcome.image;
    // The end decides between success and failure, not whether end.failure is empty: a run that is
    // Done after a failed first read still has that text set, and it is ignored here.
    QJsonObject o = outcome.end == ProgramEnd::Done
                        ? SuccessJson(command)
                        : FailureJson(command, end.failure, end.message);
    // Inserting replaces a key of the same name. The caller's keys therefore win over those
    // already in the object, and the ones inserted below win over the caller's.
    for (auto it = more.begin(); it != more.end(); ++it) {
        o.insert(it.key(), it.value());
    }
    if (!saying.label.isEmpty()) {
        o.insert(QStringLiteral("label"), saying.label);
    }
    // Asks for received bytes rather than for success, so an image that arrived is shown even when
    // the read counts as failed.
    if (outcome.before && outcome.before->received) {
        QJsonObject before = ImageJson(*outcome.before->received, shown);
        // The image is passed without a band byte, since the outcome of a read holds only the
        // image.
        before.insert(QStringLiteral("sheet"),
                      SheetJson({*outcome.before->received, std::nullopt}, shown));
        o.insert(QStringLiteral("before"), before);
    }
    if (!outcome.backup.path.empty()) {
        o.insert(QStringLiteral("backup"), ShownPath(outcome.backup.path));
    }
    o.insert(QStringLiteral("sent"), ImageJson(sent, shown));
    o.insert(QStringLiteral("programmed"), outcome.Programmed());
    // Without an image read back there is no "verify" key at all, which keeps a verify that never
    // took place apart from one that found differences.
    if (outcome.after && outcome.after->received) {
        const TParamImage& read = *outcome.after->received;
        o.insert(QStringLiteral("verify"),
                 QJsonObject{{QStringLiteral("matches"), outcome.differences.Identical()},
                             {QStringLiteral("read"), ImageJson(read, shown)},
                             {QStringLiteral("differences"),
                              DifferencesJson(outcome.differences, sent, read, shown)}});
    }
    PrintJson(o);
}

void PrintProgramText(const ProgramSaying& saying, const ProgramOutcome& outcome) {
    QTextStream out(stdout);
    // After ReadFirstFailed the note on standard error already names the backup, so the path is
    // not repeated here.
    if (!outcome.backup.path.empty() && outcome.end != ProgramEnd::ReadFirstFailed) {
        out << Words::tr("Те, що містила радіостанція, збережено в %1\n")
                   .arg(ShownPath(outcome.backup.path));
    }
    // Success is required before the image read back is dereferenced. The sheet's table follows
    // only when bytes differ; when they are all equal, ReportDifferences has printed the one line
    // of success.
    if (outcome.after && outcome.after->Succeeded()) {
        if (ReportDifferences(out, outcome.image, *outcome.after->received, saying.showPassword)) {
            ReportSheetDifferences(out, outcome.differences, saying.showPassword);
        }
    }
}

int ExitStatusOfRun(const ProgramOutcome& outcome) {
    switch (outcome.end) {
        case ProgramEnd::Done:
            return kExitOk;
        case ProgramEnd::VerifyDiffers:
            return kExitMismatch;
        case ProgramEnd::ReadFirstFailed:
        case ProgramEnd::ProgramFailed:
        // The fallback keeps a failed run from exiting with a success status should the result
        // itself count as succeeded.
        case ProgramEnd::VerifyReadFailed:
            // The status of the exchange that failed (each of these ends carries one).
            return outcome.result.Succeeded() ? kExitFailure : ExitStatusOf(outcome.result);
        // Withheld and Busy take their message from the link in EndOf, yet they leave with the
        // general failure status, not with one derived from the exchange.
        case ProgramEnd::BackupFailed:
        case ProgramEnd::Withheld:
        case ProgramEnd::Busy:
            break;
    }
    return kExitFailure;
}

}  // namespace

QString ShownPath(const std::string& native) {
    return QDir::toNativeSeparators(NameText(native));
}

int ReportProgramRun(const QString& command, const ProgramSaying& saying,
                     const ProgramOutcome& outcome, const QJsonObject& more) {
    const ProgramEndText end = EndOf(saying, outcome);
    // The note goes to standard error in both modes, so with --json standard output holds nothing
    // but the object.
    if (!end.note.isEmpty()) {
        QTextStream(stderr) << command << ": " << end.note << '\n';
    }
    if (saying.json) {
        PrintProgramJson(command, saying, outcome, end, more);
    } else {
        PrintProgramText(saying, outcome);
    }
    return ExitStatusOfRun(outcome);
}

}  // namespace de4::tool

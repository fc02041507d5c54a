/*
 * Turns the facts of a run into a document of a summary page and station cards.
 * FleetReportDocument fills the page through Summary, which calls SummaryRow for each plan row,
 * and then goes over the rows again to make the cards from the run's journal lines. The plan rows
 * and the run's row statuses are matched by index alone, so both lists must have the same length
 * and order. Journal entries are matched to rows by label, and the entries of this run and those
 * from before it serve different purposes and must not be mixed.
 */
#include "tool/FleetReport.h"

#include <QFileInfo>

#include "ProgramVersion.h"
#include "card/CardContent.h"
#include "commands/LinkMessages.h"
#include "tool/CliLink.h"
#include "tool/CommandLine.h"
#include "tool/FleetConsole.h"

namespace de4::tool {
namespace {

using fleet::Cause;
using fleet::Phase;

// Stands in a cell that has no value, so that an empty cell isn't taken for lost text.
const QString kNone = QStringLiteral("—");

// Prints the time in the zone the value itself carries and names no zone; an invalid time gives an
// empty string.
QString TimeOf(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The words tell the reader whether the station was written: a failed first read or backup says
// that nothing was, a failed read after programming says that it was. A failed backup has its own
// error text, so the message of the result isn't used there.
QString FailureWords(const ProgramOutcome& o) {
    const QString message = Utf8Text(FailureMessage(o.result));
    switch (o.end) {
        case ProgramEnd::ReadFirstFailed:
            return message + QStringLiteral(
                                 " (станцію не зчитано перед записом; нічого не "
                                 "записано)");
        case ProgramEnd::BackupFailed:
            return QStringLiteral(
                       "не вдалося зберегти те, що тримала станція (нічого не "
                       "записано): ") +
                   Utf8Text(o.backup.error);
        case ProgramEnd::VerifyReadFailed:
            return QStringLiteral("записано, але зчитування для перевірки не вдалося: ") + message;
        // Names the fields that differ, joined by commas, and not their values.
        case ProgramEnd::VerifyDiffers: {
            QStringList keys;
            for (const std::string& name : DifferingNames(o.differences)) {
                keys << Utf8Text(name);
            }
            return QStringLiteral("станція тримає інші значення, ніж надіслано: ") +
                   keys.join(QStringLiteral(", "));
        }
        default:
            return message;
    }
}

QString NotDoneWords(Cause cause) {
    switch (cause) {
        case Cause::Stopped:
            return QStringLiteral("не виконано (прогін зупинено)");
        case Cause::EndedAtPrompt:
            return QStringLiteral("не виконано (прогін завершено)");
        case Cause::NoPortLeft:
            return QStringLiteral("не виконано (не лишилося жодного порту)");
        default:
            return QStringLiteral("не виконано");
    }
}

QString OutcomeWords(const fleet::RowStatus& row) {
    switch (row.phase) {
        case Phase::Done:
            return QStringLiteral("виконано");
        case Phase::DoneBefore:
            return QStringLiteral("виконано раніше (за журналом)");
        case Phase::Failed:
            // A failed row may carry no outcome, and then only the bare fact of the failure is
            // printed.
            return row.outcome ? FailureWords(*row.outcome) : QStringLiteral("не вдалося");
        case Phase::Skipped:
            // The pattern has %1 twice, and one arg() call fills both places with the label of the
            // other station.
            return row.again ? QStringLiteral(
                                   "пропущено (станція тримає те, що перевірено для "
                                   "%1: чи це не %1?)")
                                   .arg(Utf8Text(row.again->label))
                             : QStringLiteral("пропущено");
        // Any phase not named above, including one that never reached an end, is reported as not
        // done, with the cause if it is one NotDoneWords knows.
        default:
            return NotDoneWords(row.cause);
    }
}

// The journal's verify of a row done before: the latest of its label that matched.
const journal::Entry* VerifyBefore(const FleetReportFacts& f, const fleet::PlanRow& row) {
    const journal::Entry* found = nullptr;
    for (const journal::Entry& e : f.earlier) {
        // The image must match as well as the label, so that a verify of other values under the
        // same label doesn't lend its time and user to this row. A later match replaces an earlier
        // one, so "latest" rests on the entries standing in time order. The pointer returned
        // points into f.earlier and lives no longer than it.
        if (e.exchange == journal::Exchange::Verify && e.label == Utf8Text(row.label) &&
            e.matches.value_or(false) && e.image == row.image) {
            found = &e;
        }
    }
    return found;
}

card::FleetRow SummaryRow(const FleetReportFacts& f, std::size_t i) {
    const fleet::PlanRow& row = f.rows[i];
    const fleet::RowStatus& status = f.summary.rows[i];
    // Hash, time and user start as dashes, and the steps below replace those that are known.
    card::FleetRow out{card::Printable(Utf8Text(row.label)),
                       OutcomeWords(status),
                       card::Mark::Plain,
                       kNone,
                       kNone,
                       kNone};
    const bool done = status.phase == Phase::Done || status.phase == Phase::DoneBefore;
    // A skipped row stays plain though it wasn't done; failed and not done rows are marked bad.
    if (!done && status.phase != Phase::Skipped) {
        out.mark = card::Mark::Bad;
    }
    if (done) {
        // The first 8 of the 64 hexadecimal digits, taken over the planned image with its password
        // masked.
        out.hashPrefix = journal::MaskedImageSha256(row.image).left(8);
    }
    // A row done before takes its time and user from the old journal entry, as this run's user may
    // be someone else. If no entry matches, both stay dashes.
    if (status.phase == Phase::DoneBefore) {
        if (const journal::Entry* verify = VerifyBefore(f, row)) {
            out.time = TimeOf(verify->time);
            out.who = card::Printable(verify->context.user);
        }
    } else if (status.taken > 0) {
        // QDateTime counts whole milliseconds from the epoch, so the finer part of the clock's
        // time is dropped.
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(status.ended.time_since_epoch())
                .count();
        out.time = TimeOf(QDateTime::fromMSecsSinceEpoch(ms));
        out.who = card::Printable(f.here.user);
    }
    return out;
}

card::FleetSummary Summary(const FleetReportFacts& f) {
    card::FleetSummary s;
    s.title = QStringLiteral("ЗВІТ ПРО ПРОГРАМУВАННЯ СТАНЦІЙ");
    s.continued = QStringLiteral("(продовження)");
    const fleet::RunSummary& r = f.summary;
    // Rows done before count as done here: with 5 done, 2 done before, 1 failed, 1 skipped and 3
    // not done, the line gives 12 stations and 7 done. The numbers fill %1 to %5 in the order of
    // the arg() calls.
    s.header = {
        {QStringLiteral("План"), card::Printable(f.plan)},
        {QStringLiteral("Базовий аркуш"),
         f.base.isEmpty() ? QStringLiteral("порожній аркуш") : card::Printable(f.base)},
        {f.ports.size() == 1 ? QStringLiteral("Порт") : QStringLiteral("Порти"),
         card::Printable(f.ports.join(QStringLiteral(", ")))},
        {QStringLiteral("Прогін"), TimeOf(f.started) + QStringLiteral(" — ") + TimeOf(f.ended)},
        {QStringLiteral("Підсумок"),
         QStringLiteral("станцій: %1; виконано %2, не вдалося %3, пропущено %4, не виконано %5")
             .arg(f.rows.size())
             .arg(r.done + r.doneBefore)
             .arg(r.failed)
             .arg(r.skipped)
             .arg(r.notDone),
         r.AllDone() ? card::Mark::Plain : card::Mark::Bad},
        {QStringLiteral("Користувач"), card::Printable(f.here.user)},
        {QStringLiteral("Комп’ютер"), card::Printable(f.here.host)},
    };
    // The headings follow the order of the text cells in SummaryRow: label, outcome, hash, time,
    // user.
    s.headings = {QStringLiteral("МІТКА"), QStringLiteral("РЕЗУЛЬТАТ"), QStringLiteral("SHA-256"),
                  QStringLiteral("ЧАС"), QStringLiteral("ХТО")};
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        s.rows.push_back(SummaryRow(f, i));
    }
    s.footer = QStringLiteral("Звіт склав de4tool %1").arg(QString::fromLatin1(kProgramVersion));
    return s;
}

// The index in `lines` of the row's programming that this run verified.
std::optional<std::size_t> ProgramLine(const std::vector<journal::Entry>& lines,
                                       const fleet::PlanRow& row) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only a programming that succeeded counts, and the last one wins: with successes for the
        // label at 1 and 4, the result is 4. The verify itself isn't looked at here; the caller
        // asks only for rows whose phase is Done.
        if (lines[i].exchange == journal::Exchange::Program &&
            lines[i].label == Utf8Text(row.label) && lines[i].Succeeded()) {
            found = i;
        }
    }
    return found;
}

}  // namespace

card::CardDocument FleetReportDocument(const FleetReportFacts& f) {
    card::CardDocument document;
    document.title =
        QStringLiteral("ЗВІТ ПРО ПРОГРАМУВАННЯ СТАНЦІЙ ") + QFileInfo(f.plan).fileName();
    document.creator = QStringLiteral("de4tool ") + QString::fromLatin1(kProgramVersion);
    document.summary = Summary(f);
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        // A row done before gets no card, since its lines aren't among those of this run.
        if (f.summary.rows[i].phase != Phase::Done) {
            continue;
        }
        const std::optional<std::size_t> line = ProgramLine(f.lines, f.rows[i]);
        // Without a journal line there is nothing to make a card from; the row still stands in the
        // summary.
        if (!line) {
            continue;
        }
        card::CardFacts facts = card::FactsOfJournalLine(f.lines, *line);
        // The band comes from the plan row, replacing whatever the journal line gave; any byte
        // other than the VHF one counts as HF.
        facts.band = f.rows[i].bandByte == kBandByteVHF ? Band::VHF : Band::HF;
        facts.here = f.here;
        // The end of the run, not the moment of printing, so every card of a report bears the same
        // time.
        facts.now = f.ended;
        facts.source = QStringLiteral("journal:") + facts.line->id;
        document.cards.push_back(card::MakeStationCard(facts));
    }
    return document;
}

}  // namespace de4::tool

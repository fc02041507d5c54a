/*
 * Turns the outcome and status records of a fleet run into text. Each result is a Sentence built
 * from a message marked for translation and its arguments, and an argument may itself be a
 * Sentence, so a failure's reason nests inside the row's result. RowResultText is the widest entry
 * point: it picks by phase and hands failed, presented-again and not-done rows to the more
 * specific functions. Nothing here keeps state; the caller supplies the formatting of moments.
 */
#include "commands/FleetWords.h"

#include "commands/LinkMessages.h"

namespace de4::fleet {

Sentence ProgramFailureText(const ProgramOutcome& outcome) {
    switch (outcome.end) {
        case ProgramEnd::Done:
        case ProgramEnd::Withheld:
            return {};
        case ProgramEnd::ReadFirstFailed:
            // Both variants wrap the link's own message and differ in the hint: bad checksums in
            // what was read point to memory not yet written, where --force applies. `before` may
            // be absent, so it is tested first, and absence gives the plain wording.
            return Sentence(outcome.before && outcome.before->BadChecksums()
                                ? QT_TRANSLATE_NOOP("de4",
                                                    "%1 (так читається пам'ять, у яку ще не "
                                                    "писали; --force програмує її)")
                                : QT_TRANSLATE_NOOP("de4",
                                                    "%1 (спершу її не вдалося прочитати; "
                                                    "нічого не записано)"),
                            {FailureMessage(outcome.result)});
        case ProgramEnd::BackupFailed:
            // The reason comes from the backup here, not from `result`, which the link failures
            // use.
            return Sentence(QT_TRANSLATE_NOOP("de4", "%1 (нічого не записано)"),
                            {outcome.backup.error});
        case ProgramEnd::ProgramFailed:
        case ProgramEnd::Busy:
            return Sentence(FailureMessage(outcome.result));
        case ProgramEnd::VerifyReadFailed:
            return Sentence(
                QT_TRANSLATE_NOOP("de4", "запрограмовано, але зворотне читання не вдалося: %1"),
                {FailureMessage(outcome.result)});
        case ProgramEnd::VerifyDiffers: {
            // Joins the names with a separator before every one but the first: names A, B and C
            // give "A, B, C".
            std::string differs;
            for (const std::string& name : DifferingNames(outcome.differences)) {
                differs += (differs.empty() ? "" : ", ") + name;
            }
            return Sentence(
                QT_TRANSLATE_NOOP("de4", "радіостанція містить не ті значення, що надіслано: %1"),
                {differs});
        }
    }
    return {};
}

Sentence AgainText(const LabelHistory::Holder& holder, const TimeText& time) {
    // %1 stands twice in the message and both places take the label; %2 takes the formatted time.
    return Sentence(QT_TRANSLATE_NOOP("de4",
                                      "вона містить саме те, з чим %1 перевірено %2: це "
                                      "знову %1?"),
                    {holder.label, time(holder.verifiedAt)});
}

namespace {

// Builds the reason first, then sets it as the single argument of the outer sentence. A stopped
// row whose port said X reads "не зроблено (прогін зупинено; її порт сказав: X)".
Sentence NotDoneText(const RowStatus& row) {
    Sentence why;
    switch (row.cause) {
        case Cause::Stopped:
            why = Sentence(QT_TRANSLATE_NOOP("de4", "прогін зупинено"));
            break;
        case Cause::EndedAtPrompt:
            why = Sentence(QT_TRANSLATE_NOOP("de4", "прогін завершено"));
            break;
        case Cause::NoPortLeft:
            why = Sentence(QT_TRANSLATE_NOOP("de4", "не лишилося порту, щоб її взяти"));
            break;
        // These causes don't say why the run ended, so the row gets the general wording.
        case Cause::None:
        case Cause::PresentedAgain:
        case Cause::PortTrouble:
            why = Sentence(QT_TRANSLATE_NOOP("de4", "прогін скінчився"));
            break;
    }
    // Tested apart from the cause: a row given back for port trouble may later get another cause,
    // such as Stopped, and the port's words still belong in the result.
    if (!row.portTrouble.empty()) {
        why += Sentence(QT_TRANSLATE_NOOP("de4", "; її порт сказав: %1"), {row.portTrouble});
    }
    return Sentence(QT_TRANSLATE_NOOP("de4", "не зроблено (%1)"), {why});
}

}  // namespace

Sentence RowResultText(const RowStatus& row, const TimeText& time) {
    switch (row.phase) {
        case Phase::Done:
            return Sentence(QT_TRANSLATE_NOOP("de4", "готово"));
        case Phase::DoneBefore:
            return Sentence(QT_TRANSLATE_NOOP("de4", "готово (раніше, за журналом)"));
        case Phase::Failed:
            // With no outcome recorded, the argument is an empty Sentence and nothing follows the
            // colon.
            return Sentence(QT_TRANSLATE_NOOP("de4", "не вдалося: %1"),
                            {row.outcome ? ProgramFailureText(*row.outcome) : Sentence()});
        case Phase::Skipped:
            // `again` is used only when the cause agrees, since it alone doesn't show that the row
            // was skipped for that reason.
            return row.cause == Cause::PresentedAgain && row.again
                       ? Sentence(QT_TRANSLATE_NOOP("de4", "пропущено (%1)"),
                                  {AgainText(*row.again, time)})
                       : Sentence(QT_TRANSLATE_NOOP("de4", "пропущено"));
        case Phase::NotDone:
            return NotDoneText(row);
        case Phase::Queued:
            return Sentence(QT_TRANSLATE_NOOP("de4", "у черзі"));
        case Phase::Waiting:
            return Sentence(QT_TRANSLATE_NOOP("de4", "чекає"));
        case Phase::Reading:
            return Sentence(QT_TRANSLATE_NOOP("de4", "читання"));
        case Phase::Writing:
            return Sentence(QT_TRANSLATE_NOOP("de4", "запис"));
        case Phase::Verifying:
            return Sentence(QT_TRANSLATE_NOOP("de4", "перевірка"));
    }
    return {};
}

std::string_view PhaseName(Phase phase) {
    switch (phase) {
        case Phase::Queued:
            return "queued";
        case Phase::Waiting:
            return "waiting";
        case Phase::Reading:
            return "reading";
        case Phase::Writing:
            return "writing";
        case Phase::Verifying:
            return "verifying";
        case Phase::Done:
        // Both phases give the same word; a caller that must tell them apart needs RowResultText
        // or the phase itself.
        case Phase::DoneBefore:
            return "done";
        case Phase::Failed:
            return "failed";
        case Phase::Skipped:
            return "skipped";
        case Phase::NotDone:
            return "not done";
    }
    return {};
}

}  // namespace de4::fleet

#include "commands/FleetWords.h"

#include "commands/LinkMessages.h"

namespace de4::fleet {

std::string ProgramFailureText(const ProgramOutcome& outcome) {
    switch (outcome.end) {
        case ProgramEnd::Done:
        case ProgramEnd::Withheld:
            return {};
        case ProgramEnd::ReadFirstFailed:
            return FailureMessage(outcome.result) +
                   (outcome.before && outcome.before->BadChecksums()
                        ? " (a memory never written reads so; --force programs it)"
                        : " (it could not be read first; nothing was written)");
        case ProgramEnd::BackupFailed:
            return outcome.backup.error + " (nothing was written)";
        case ProgramEnd::ProgramFailed:
        case ProgramEnd::Busy:
            return FailureMessage(outcome.result);
        case ProgramEnd::VerifyReadFailed:
            return "programmed, but the read-back failed: " + FailureMessage(outcome.result);
        case ProgramEnd::VerifyDiffers: {
            std::string differs;
            for (const std::string& name : DifferingNames(outcome.differences)) {
                differs += (differs.empty() ? "" : ", ") + name;
            }
            return "the station holds other values than were sent: " + differs;
        }
    }
    return {};
}

std::string AgainText(const LabelHistory::Holder& holder, const TimeText& time) {
    return "it holds exactly what " + holder.label + " was verified with at " +
           time(holder.verifiedAt) + ": is it " + holder.label + " again?";
}

namespace {

std::string NotDoneText(const RowStatus& row) {
    std::string why;
    switch (row.cause) {
        case Cause::Stopped:
            why = "the run was stopped";
            break;
        case Cause::EndedAtPrompt:
            why = "the run was ended";
            break;
        case Cause::NoPortLeft:
            why = "no port was left to take it";
            break;
        case Cause::None:
        case Cause::PresentedAgain:
        case Cause::PortTrouble:
            why = "the run ended";
            break;
    }
    if (!row.portTrouble.empty()) {
        why += "; its port said: " + row.portTrouble;
    }
    return "not done (" + why + ")";
}

}  // namespace

std::string RowResultText(const RowStatus& row, const TimeText& time) {
    switch (row.phase) {
        case Phase::Done:
            return "done";
        case Phase::DoneBefore:
            return "done (before, by the journal)";
        case Phase::Failed:
            return "failed: " + (row.outcome ? ProgramFailureText(*row.outcome) : std::string());
        case Phase::Skipped:
            return row.cause == Cause::PresentedAgain && row.again
                       ? "skipped (" + AgainText(*row.again, time) + ")"
                       : "skipped";
        case Phase::NotDone:
            return NotDoneText(row);
        case Phase::Queued:
        case Phase::Waiting:
        case Phase::Reading:
        case Phase::Writing:
        case Phase::Verifying:
            return std::string(PhaseName(row.phase));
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

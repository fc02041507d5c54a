// What a fleet run's rows are told as, in the words of `de4tool fleet`: sentences in
// Ukrainian, the link's own messages among them, spoken in the program's language.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "commands/FleetRun.h"
#include "commands/LabelHistory.h"
#include "commands/StationJobs.h"
#include "text/Sentence.h"

namespace de4::fleet {

// A moment as the front end shows it ("2026-12-23 10:41:07" in the local time).
using TimeText = std::function<std::string(std::chrono::system_clock::time_point)>;

// Why a programming did not end done; "" when it did (or was withheld).
Sentence ProgramFailureText(const ProgramOutcome& outcome);

// "it holds exactly what post-1 was verified with at 2026-12-23 10:41:07: is it post-1
// again?"
Sentence AgainText(const LabelHistory::Holder& holder, const TimeText& time);

// The row's result in the summary: "done", "done (before, by the journal)", "failed: ...",
// "skipped", "skipped (...)", "not done (...)"; for a row not settled, its phase.
Sentence RowResultText(const RowStatus& row, const TimeText& time);

// The phase as a word: "waiting", "reading", "writing", "verifying", "done", ...
std::string_view PhaseName(Phase phase);

}  // namespace de4::fleet

// Station labels from the command line (--label), held to the rule of every label
// (LabelProblem, commands/Commands.h).
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "commands/Commands.h"

namespace de4::tool {

using de4::LabelProblem;

// For a --label option: prints "<command>: --label: <problem>" and the usage line and
// returns kExitUsage when `label` cannot name a station; nothing when it can.
std::optional<int> RefuseLabelOption(const QString& command, const QString& label,
                                     const QString& usage);

}  // namespace de4::tool

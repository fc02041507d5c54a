// Station labels, from the command line (--label) and from the fleet's plans. A label
// names a station on one line of output, in a cell of the journal's table and in a
// backup's file name, so it may hold no control character: a line break would forge a
// row of the journal's table, a NUL would be printed raw.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace de4::tool {

// Why `label` (UTF-8) cannot name a station; "" when it can.
std::string LabelProblem(std::string_view label);

// For a --label option: prints "<command>: --label: <problem>" and the usage line and
// returns kExitUsage when `label` cannot name a station; nothing when it can.
std::optional<int> RefuseLabelOption(const QString& command, const QString& label,
                                     const QString& usage);

}  // namespace de4::tool

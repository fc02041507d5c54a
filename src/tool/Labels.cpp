/*
 * LabelProblem is the single test of a label, and RefuseLabelOption wraps its answer as a usage
 * error for the command line.
 */
#include "tool/Labels.h"

#include "text/Text.h"
#include "tool/CommandLine.h"

namespace de4::tool {

std::string LabelProblem(std::string_view label) {
    if (HasControlCharacter(label)) {
        return "a label may not hold a control character (a line break, a tab, a NUL, ...)";
    }
    // Empty text means the label is acceptable; an empty label passes too.
    return {};
}

std::optional<int> RefuseLabelOption(const QString& command, const QString& label,
                                     const QString& usage) {
    const std::string problem = LabelProblem(label.toStdString());
    if (problem.empty()) {
        return std::nullopt;
    }
    return UsageError(command, QStringLiteral("--label: ") + Utf8Text(problem), usage);
}

}  // namespace de4::tool

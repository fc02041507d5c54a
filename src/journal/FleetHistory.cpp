#include "journal/FleetHistory.h"

namespace de4::journal {

HistoryLine HistoryLineOf(const Entry& line) {
    const auto ms = line.time.toMSecsSinceEpoch();
    return {line.exchange,    line.label.toStdString(),
            line.Succeeded(), line.image,
            line.matches,     std::chrono::system_clock::time_point(std::chrono::milliseconds(ms))};
}

FleetHistory ReadFleetHistory(const QString& path) {
    ReadResult read = ReadJournal(path);
    FleetHistory history;
    history.error = read.error;
    for (const Entry& line : read.entries) {
        history.labels.Add(HistoryLineOf(line));
    }
    history.lines = std::move(read.entries);
    return history;
}

}  // namespace de4::journal

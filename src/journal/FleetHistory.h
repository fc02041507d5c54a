// What a fleet run knows before it starts, from the journal: which label's station was
// verified with which image (--resume, and the dialog's "Продовжити"), and which image a
// station presented again held. Both front ends read it here.
#pragma once

#include <QString>
#include <vector>

#include "commands/LabelHistory.h"
#include "journal/Journal.h"

namespace de4::journal {

struct FleetHistory {
    LabelHistory labels;
    std::vector<Entry> lines;  // the journal's, in its order
    QString error;             // the journal exists but could not be read
};

// Reads the journal at `path` (a missing one reads as empty).
FleetHistory ReadFleetHistory(const QString& path);

// A journal line as the history of labels takes it.
HistoryLine HistoryLineOf(const Entry& line);

}  // namespace de4::journal

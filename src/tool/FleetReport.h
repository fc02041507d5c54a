// `de4tool fleet --report FILE.pdf`: the run on paper, in Ukrainian. A summary page with a
// row for each row of the plan (label, outcome, the first 8 digits of the masked image's
// SHA-256, when, who), then the card of each station done in this run, made from its
// journal lines as `de4tool card journal:ID` makes it.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "card/CardPdf.h"
#include "commands/FleetRun.h"
#include "journal/Journal.h"

namespace de4::tool {

struct FleetReportFacts {
    QString plan;  // the plan's file, absolute
    QString base;  // the base sheet's file, or empty
    QStringList ports;
    std::vector<fleet::PlanRow> rows;
    fleet::RunSummary summary;
    // This run's journal lines in the order they were made, and the journal before the run
    // (where a row done before has its verify).
    std::vector<journal::Entry> lines;
    std::vector<journal::Entry> earlier;
    journal::Context here;
    QDateTime started;
    QDateTime ended;
};

card::CardDocument FleetReportDocument(const FleetReportFacts& facts);

}  // namespace de4::tool

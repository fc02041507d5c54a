// How de4tool says what a safe programming did (ProgramStation, commands/StationJobs.h),
// for program and restore alike: a note on standard error when the run stopped or went on
// past a failure, then either what was kept and how the verify came out on standard
// output, or one JSON object; and the exit status.
#pragma once

#include <QJsonObject>
#include <QString>

#include "commands/StationJobs.h"

namespace de4::tool {

struct ProgramSaying {
    QString label;
    QString extraBackup;  // --backup as given; "" for none
    bool showPassword = false;
    bool json = false;
};

// Says what the run did, the JSON object with the keys of `more` besides its own; returns
// the exit status: 0 done, 3 the read-back differs, the failed exchange's status, else 1.
int ReportProgramRun(const QString& command, const ProgramSaying& saying,
                     const ProgramOutcome& outcome, const QJsonObject& more = {});

// A file's name as the user reads it: in the system's own way of writing paths.
QString ShownPath(const std::string& native);

}  // namespace de4::tool

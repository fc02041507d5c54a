// The wire trace of one of the window's jobs with a station (a read-out, or a programming
// with its reads), when "Налаштування..." names a folder for them: a file of its own,
// named by the time and the job ("20270101-003512-345-read.jsonl"), in the format of
// `de4tool --trace-file` (docs/recording-a-trace.md). The password is always masked: the
// window never keeps it in a trace.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <memory>

#include "files/FileAccess.h"
#include "platform/TraceFile.h"
#include "trace/TraceRecorder.h"

namespace de4 {

class ExchangeTrace {
    Q_DECLARE_TR_FUNCTIONS(ExchangeTrace)

  public:
    // Records what goes through `port` from now until Finish, into a new file in `folder`;
    // nothing when `folder` is empty. `job` is "read" or "program", `device` the device
    // the link opens. A file that cannot be made leaves the job unrecorded, and Problem
    // says why.
    ExchangeTrace(RecordableCommPort& port, const FileAccess& files, const QString& folder,
                  const char* job, const QString& device);
    ~ExchangeTrace();
    ExchangeTrace(const ExchangeTrace&) = delete;
    ExchangeTrace& operator=(const ExchangeTrace&) = delete;

    // Ends the recording (the end record). Going ends it too.
    void Finish();

    // The trace's file; empty when there is none.
    const QString& File() const { return file_; }
    // Why the trace was not made, or not written whole (after Finish), as a box says it;
    // empty when it was.
    const QString& Problem() const { return problem_; }

  private:
    static QString Failure(const FileAccess& files, FileStep step, int error, const QString& file);

    RecordableCommPort& port_;
    const FileAccess& files_;
    std::unique_ptr<TraceToFile> trace_;
    QString file_;
    QString problem_;
};

}  // namespace de4

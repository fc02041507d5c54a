#include "ui/ExchangeTrace.h"

#include <QDateTime>
#include <QDir>

#include "ProgramVersion.h"
#include "journal/Journal.h"
#include "platform/Arguments.h"

namespace de4 {

QString ExchangeTrace::Failure(const FileAccess& files, FileStep step, int error,
                               const QString& file) {
    return tr("Трасування обміну не записано: %1: %2.")
        .arg(QDir::toNativeSeparators(file),
             QString::fromStdString(
                 ClassifyFileError(files, step, error, NativeName(file)).Message()));
}

ExchangeTrace::ExchangeTrace(RecordableCommPort& port, const FileAccess& files,
                             const QString& folder, const char* job, const QString& device)
    : port_(port), files_(files) {
    if (folder.isEmpty()) {
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    file_ = QDir(folder).filePath(now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz-")) +
                                  QLatin1String(job) + QStringLiteral(".jsonl"));
    TraceHeader header;
    header.program = "de4prog";
    header.programVersion = kProgramVersion;
    header.command = job;
    header.started = journal::TimeText(now).toStdString();
    header.device = NativeName(device);
    header.passwordKept = false;
    int error = 0;
    trace_ = TraceToFile::Create(NativeName(file_), header, error);
    if (!trace_) {
        problem_ = Failure(files_, FileStep::OpenForWriting, error, file_);
        file_.clear();
        return;
    }
    port_.Record(trace_->Recorder());
}

ExchangeTrace::~ExchangeTrace() {
    Finish();
}

void ExchangeTrace::Finish() {
    if (!trace_) {
        return;
    }
    port_.Stop();
    if (const int error = trace_->Finish(); error != 0) {
        problem_ = Failure(files_, FileStep::Write, error, file_);
    }
    trace_.reset();
}

}  // namespace de4

// Runs build/bin/de4tool as a process and collects what it prints.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/ProcessRun.h"
#include "support/Spawn.h"
#include "support/ToolLanguage.h"

namespace de4::test {

struct ToolRun {
    int exitCode = -1;
    QString out;  // standard output, UTF-8
    QString err;  // standard error, UTF-8
};

// A journal of the test run's own, so that no exchange of a test lands in the user's
// journal: every process the tests start inherits it, unless a test names another.
inline QString ScratchJournal() {
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("journal.jsonl"));
}
inline const bool kScratchJournalSet = [] {
    return qEnvironmentVariableIsSet("DE4_JOURNAL") ||
           qputenv("DE4_JOURNAL", QFile::encodeName(ScratchJournal()));
}();

// Starts de4tool with `args` (in `workingDir`, when given) and waits for it to end (a
// generous limit: a hung tool fails the test instead of blocking the run).
inline ToolRun RunTool(const QStringList& args, int timeoutMs = 30000,
                       const QString& workingDir = {}) {
    ProcessSetUp setUp;
    setUp.workingDir = workingDir;
    setUp.timeoutMs = timeoutMs;
    const ProcessRun run = RunProcess(QStringLiteral(DE4_BIN_DIR "/de4tool"), args, setUp);
    if (!run.problem.isEmpty()) {
        ADD_FAILURE() << run.problem.toStdString();
    }
    return {run.exitCode, run.out, run.err};
}

// A run with every argument passed as its bytes (QProcess encodes its arguments as
// UTF-8 and cannot pass a name that is none). Standard output goes to `outPath` (a file
// of the test's, /dev/full, ...), standard error to `errPath`; both are read back
// (standard output only when it is a regular file).
struct RawRun {
    int exitCode = -1;  // -1 when the tool did not end normally
    std::string out;
    std::string err;
};

inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline RawRun RunToolRaw(std::vector<std::string> args, const std::string& outPath,
                         const std::string& errPath, int timeoutMs = 30000) {
    args.insert(args.begin(), DE4_BIN_DIR "/de4tool");
    RawRun run;
    std::string error;
    const pid_t pid = Spawn(
        args, {Stream::File("/dev/null"), Stream::File(outPath), Stream::File(errPath)}, error);
    if (pid < 0) {
        ADD_FAILURE() << "de4tool did not start: " << error;
        return run;
    }
    const std::optional<int> status = WaitForChild(pid, std::chrono::milliseconds(timeoutMs));
    if (!status) {
        ADD_FAILURE() << "de4tool did not finish within " << timeoutMs << " ms";
        return run;
    }
    run.exitCode = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    struct stat st {};
    if (::stat(outPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        run.out = FileText(outPath);  // not /dev/full, which reads as endless zeros
    }
    run.err = FileText(errPath);
    return run;
}

}  // namespace de4::test

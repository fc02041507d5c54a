// Runs build/bin/de4tool as a process and collects what it prints.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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
    QProcess process;
    process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(DE4_BIN_DIR "/de4tool"), args);
    ToolRun run;
    if (!process.waitForStarted(timeoutMs)) {
        ADD_FAILURE() << "de4tool did not start: " << process.errorString().toStdString();
        return run;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "de4tool did not finish within " << timeoutMs << " ms";
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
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
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    RawRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "de4tool did not start: " << spawned;
        return run;
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "de4tool did not finish within " << timeoutMs << " ms";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    struct stat st {};
    if (::stat(outPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        run.out = FileText(outPath);  // not /dev/full, which reads as endless zeros
    }
    run.err = FileText(errPath);
    return run;
}

}  // namespace de4::test

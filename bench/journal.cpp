// bench_journal: `de4tool journal`, the whole process, against a large journal.
//
//   - The file: journals of 100 000 lines (about 38 MB) and of 300 000, lines as the
//     tool writes them (chained, 500 stations, 6 users, 3 benches, 400 adapters, a year
//     of exchanges). Each query runs once to make the index (the first query after the
//     journal changed by a hand or another program does that), then the median of
//     --repeat runs with it. Goals: a filtered query (--label, --device, --since) within
//     0.3 s; no query above 30 MB of memory (its peak resident set), whatever the size.
//   - The server: a PostgreSQL 15 of the benchmark's own (tests/support/PgServer.h) with
//     1 000 000 lines. Goal: a filtered query within 1 s, the connection included.
//
// Every query's standard output goes to /dev/null. Exits 1 when a goal is missed.
//
//   bench_journal [--tool PATH] [--repeat N] [--no-server]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/DepotJournal.h"
#include "journal/Journal.h"
#include "journal/JournalLines.h"
#include "support/PgServer.h"

// POSIX leaves this declaration to the program. RunTool reads it because posix_spawn takes the
// child's whole environment and adds nothing of the parent's by itself.
extern char** environ;

namespace de4::bench {
namespace {

constexpr double kFileGoalMs = 300.0;
// Report holds every row to this limit, those of the server and those without a time goal
// included.
constexpr double kMemoryGoalMb = 30.0;
constexpr double kServerGoalMs = 1000.0;

// The defaults stand for a run that did not happen: the zeros would meet any goal, so it is the
// status of -1 that makes Report fail the row.
struct Figures {
    double ms = 0;
    double mb = 0;  // peak resident set
    int status = -1;
};

// Runs the tool with `args` and the environment `env` added, its output to /dev/null.
Figures RunTool(const std::string& tool, const std::vector<std::string>& args,
                const std::vector<std::string>& env) {
    // argv and envp hold bare pointers into the strings of `all` and `environment`. Both vectors
    // must be complete before the first data() is taken and must outlive the spawn, since growing
    // one would move its strings.
    std::vector<std::string> all = {tool};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // The added variables go in ahead of the inherited ones. A name present in both stays in the
    // list twice, and the usual getenv returns the first match, so the order lets `env` win.
    std::vector<std::string> environment = env;
    for (char** e = environ; *e != nullptr; ++e) {
        environment.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 1 is redirected; the tool's error messages still reach the benchmark's own
    // stderr.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn and stops after wait4 has reaped the child, so the time
    // covers process creation, loading and exit as well as the query.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    Figures f;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        // wait4 fills in the usage of this one child. getrusage with RUSAGE_CHILDREN would give
        // the largest peak of all children so far, and an early heavy query would hide the later
        // ones.
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        f.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count();
        // Linux gives ru_maxrss in KiB, so 30720 becomes 30.0. The file sizes FileBench prints are
        // in units of 1e6 bytes instead.
        f.mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
        // A child ended by a signal has no exit status and is given -1.
        f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return f;
}

// The median time and the highest peak of `repeat` runs.
Figures Median(int repeat, const std::function<Figures()>& run) {
    std::vector<double> times;
    Figures worst;
    for (int i = 0; i < repeat; ++i) {
        const Figures f = run();
        times.push_back(f.ms);
        worst.mb = std::max(worst.mb, f.mb);
        worst.status = std::max(worst.status, f.status);
    }
    std::sort(times.begin(), times.end());
    // Needs `repeat` to be at least 1, which main sees to; with no runs the index would be out of
    // range. An even count takes the upper of the two middle times: 10, 20, 30 and 40 ms give
    // index 2, so 30 ms.
    worst.ms = times[times.size() / 2];
    return worst;
}

// `filtered` decides whether the time goal applies; `name` is only the printed label and does not
// reach the tool.
struct Query {
    const char* name;
    std::vector<std::string> args;
    bool filtered;
};

// The order matters: FileBench also uses the first entry for the run that makes the index.
const std::vector<Query>& FileQueries() {
    static const std::vector<Query> queries = {
        {"--label loco-7", {"journal", "--label", "loco-7"}, true},
        {"--device FT0042", {"journal", "--device", "FT0042"}, true},
        {"--since (the last week)", {"journal", "--since", "2025-12-25"}, true},
        {"--user --bench", {"journal", "--user", "tech-1", "--bench", "bench-1"}, false},
        {"every line", {"journal"}, false},
        {"every line, --json", {"journal", "--json"}, false},
    };
    return queries;
}

// A goalMs of 0 means that the time is shown but not judged: 450 ms passes with 0 and misses with
// 300. Memory and exit status count in either case.
bool Report(const char* what, const Figures& f, double goalMs, double goalMb) {
    const bool timeOk = goalMs <= 0 || f.ms <= goalMs;
    const bool memoryOk = f.mb <= goalMb;
    std::printf("  %-34s %9.0f ms %7.1f MB  %s%s%s\n", what, f.ms, f.mb,
                f.status == 0 ? "" : "FAILED (exit status) ", timeOk ? "" : "MISSES the time goal ",
                memoryOk ? "" : "MISSES the memory goal");
    return timeOk && memoryOk && f.status == 0;
}

bool FileBench(const std::string& tool, const QTemporaryDir& dir, int lines, int repeat) {
    const QString path = dir.filePath(QStringLiteral("journal-%1.jsonl").arg(lines));
    if (!WriteJournal(path, lines)) {
        std::printf("cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("The file: %d lines, %.1f MB (goals: %.0f ms a filtered query, %.0f MB)\n", lines,
                static_cast<double>(QFile(path).size()) / 1e6, kFileGoalMs, kMemoryGoalMb);
    const std::vector<std::string> env = {"DE4_JOURNAL=" + path.toStdString()};
    bool ok = true;
    // An index already lying beside the journal would turn the next row into an ordinary indexed
    // query. Removing a file that is not there merely returns false.
    QFile::remove(path + ".index");
    // Report stands to the left of && so that it runs and prints its row even after an earlier
    // miss; with `ok` first, the rest of the table would be skipped.
    ok = Report("first query (makes the index)", RunTool(tool, FileQueries()[0].args, env), 0,
                kMemoryGoalMb) &&
         ok;
    for (const Query& q : FileQueries()) {
        const Figures f = Median(repeat, [&] { return RunTool(tool, q.args, env); });
        ok = Report(q.name, f, q.filtered ? kFileGoalMs : 0, kMemoryGoalMb) && ok;
    }
    return ok;
}

// 1 000 000 lines made by the server itself, in the tool's schema (made by a first query).
std::string FillServer(const test::PgServer& server, const std::string& tool,
                       const std::vector<std::string>& env) {
    // The INSERT below needs the table to exist, so this query has to succeed first.
    if (RunTool(tool, {"journal"}, env).status != 0) {
        return "the first query (which makes the schema) failed";
    }
    // Everything in a row derives from g, so each fill gives the same data. The LATERAL part works
    // out the shared values once per row, for both the columns and the JSON text, which keeps the
    // two in agreement. ANALYZE gives the planner statistics at once, without waiting for
    // autovacuum.
    return server.Sql(R"sql(
INSERT INTO de4journal.lines (id, chain, time, program, version, "user", host, device, serial,
  exchange, label, file, station, outcome, matches, differs, known_held, masked_image,
  masked_sha256, image, sha256, line)
SELECT id, 'bench-' || g % 3, t, 'de4tool', '1.0.0', 'tech-' || g % 6, 'bench-' || g % 3,
  '/dev/ttyUSB' || g % 2, serial, ex, label, '/sheets/' || label || '.dat', 'label:' || label,
  'ok', NULL, NULL, true, img, sha, img, sha,
  json_build_object('id', id, 'time', to_char(t AT TIME ZONE 'UTC',
      'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'), 'program', 'de4tool', 'version', '1.0.0',
      'user', 'tech-' || g % 6, 'host', 'bench-' || g % 3, 'device', '/dev/ttyUSB' || g % 2,
      'serial', serial, 'exchange', ex, 'label', label, 'file', '/sheets/' || label || '.dat',
      'image', img, 'sha256', sha, 'outcome', 'ok')::text
FROM generate_series(1, 1000000) AS g,
  LATERAL (SELECT 'line-' || g AS id, 'loco-' || g % 5000 AS label,
                  'FT' || lpad((g % 4000)::text, 4, '0') AS serial,
                  timestamptz '2025-01-01 08:00+02' + g * interval '31 seconds' AS t,
                  (ARRAY['program', 'read', 'verify'])[g % 3 + 1] AS ex,
                  upper(substr(repeat(md5(g::text), 2), 1, 60)) AS img,
                  encode(sha256(g::text::bytea), 'hex') AS sha) AS v;
ANALYZE de4journal.lines;
)sql",
                      "depot");
}

bool ServerBench(const std::string& tool, int repeat) {
    test::PgServer server;
    std::string error;
    // Depot is called only once Start has succeeded; either way a failure leaves its text in
    // `error` for the message.
    if (!server.Start(error) || !(error = server.Depot("de4", "bench-pw", "depot")).empty()) {
        std::printf("The server: not started (%s)\n", error.c_str());
        return false;
    }
    // Holds the password file and serves as the tool's data directory, so the runs keep out of the
    // user's own; it is deleted on return.
    const QTemporaryDir home;
    QFile pgpass(home.filePath("pgpass"));
    pgpass.open(QIODevice::WriteOnly);
    // The fields are host, port, database, user and password. The stars match anything, so the
    // port, known only at run time, need not be written here.
    pgpass.write("*:*:*:de4:bench-pw\n");
    pgpass.close();
    // libpq ignores a password file that group or others can access, and the tool would then
    // connect without a password.
    pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const std::vector<std::string> env = {
        "DE4_JOURNAL=postgresql://de4@127.0.0.1:" + std::to_string(server.Port()) + "/depot",
        "PGPASSFILE=" + pgpass.fileName().toStdString(),
        "XDG_DATA_HOME=" + home.path().toStdString()};
    if (!(error = FillServer(server, tool, env)).empty()) {
        std::printf("The server: not filled (%s)\n", error.c_str());
        return false;
    }
    std::printf("The server: 1000000 lines (goal: %.0f ms a filtered query)\n", kServerGoalMs);
    // The server's lines are 31 s apart: the last day holds 2787 of them.
    const std::string lastDay = QDateTime(QDate(2025, 1, 1), QTime(8, 0), QTimeZone(2 * 3600))
                                    .addSecs(31LL * 1000000 - 24 * 3600)
                                    .toString(Qt::ISODate)
                                    .toStdString();
    // The counts follow from the moduli in FillServer: 1000000 / 5000 labels gives 200 lines,
    // 1000000 / 4000 serials gives 250. lastDay repeats its start time, step and line count, so
    // these must change together.
    const std::vector<Query> queries = {
        {"--label loco-7 (200 lines)", {"journal", "--label", "loco-7"}, true},
        {"--device FT0042 (250 lines)", {"journal", "--device", "FT0042"}, true},
        {"--since (the last day, 2787 lines)", {"journal", "--since", lastDay}, true},
        {"--bench --since (929 lines)",
         {"journal", "--bench", "bench-1", "--since", lastDay},
         true},
    };
    bool ok = true;
    for (const Query& q : queries) {
        ok = Report(q.name, Median(repeat, [&] { return RunTool(tool, q.args, env); }),
                    kServerGoalMs, kMemoryGoalMb) &&
             ok;
    }
    return ok;
}

}  // namespace
}  // namespace de4::bench

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Has to come before anything is printed, since setvbuf is only valid before other use of the
    // stream.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it comes
    const QStringList args = QCoreApplication::arguments();
    std::string tool = DE4_BIN_DIR "/de4tool";
    int repeat = 5;
    bool server = true;
    for (qsizetype i = 1; i < args.size(); ++i) {
        // An option given last, without its value, fails this test and ends in the usage message.
        if (args[i] == "--tool" && i + 1 < args.size()) {
            tool = args[++i].toStdString();
        } else if (args[i] == "--repeat" && i + 1 < args.size()) {
            // toInt gives 0 for text that is no number, which is raised to 1 because Median needs
            // at least one run.
            repeat = std::max(1, args[++i].toInt());
        } else if (args[i] == "--no-server") {
            server = false;
        } else {
            std::fprintf(stderr, "usage: bench_journal [--tool PATH] [--repeat N] [--no-server]\n");
            return 2;
        }
    }
    const QTemporaryDir dir;
    bool ok = de4::bench::FileBench(tool, dir, 100000, repeat);
    // Tripling the lines under the same limits shows whether memory or the filtered queries grow
    // with the journal.
    ok = de4::bench::FileBench(tool, dir, 300000, repeat) && ok;
    if (server) {
        const std::string missing = de4::test::PgServer::Missing();
        if (!missing.empty()) {
            std::printf("The server: not measured: %s\n", missing.c_str());
            // A server that cannot be measured counts as a missed goal and makes the exit status
            // 1; --no-server leaves this part out without failing.
            ok = false;
        } else {
            ok = de4::bench::ServerBench(tool, repeat) && ok;
        }
    }
    std::printf(ok ? "Every goal met.\n" : "A goal was missed.\n");
    return ok ? 0 : 1;
}

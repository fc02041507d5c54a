// de4tool run as a process against journals that are hard to keep: a FIFO, a device or a
// folder in the journal's place, a disk that fills up in the middle of a line, and a
// journal or backups folder that other users may open. Each against a virtual station on
// a real pty.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include "sheet/SheetTesting.h"
#include "tool/RecordsFixture.h"

namespace de4 {
namespace {

using namespace test;

// Far more than any of these commands takes against a virtual station (a read well under
// a second, a programming with its read before and after about two): a tool that waits
// for the journal fails here rather than at the test's end.
constexpr int kInTime = 10000;

unsigned ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// ---- A journal that is no regular file. ----

enum class Kind : std::uint8_t { Fifo, Device, Folder };

struct NotAFileCase {
    const char* name;
    Kind kind;
    const char* command;  // read, program or journal
    const char* said;     // why the journal cannot be written or read
};

class NotARegularJournal : public RecordsTest, public ::testing::WithParamInterface<NotAFileCase> {
  protected:
    // The journal's path, with the kind of thing at it.
    QString MakeJournal(Kind kind) {
        const QString path = Path("journal.jsonl");
        const QByteArray name = QFile::encodeName(path);
        switch (kind) {
            case Kind::Fifo:
                EXPECT_EQ(::mkfifo(name.constData(), 0600), 0);
                break;
            case Kind::Device:  // a link to it, so that the backups stay in the test's folder
                EXPECT_EQ(::symlink("/dev/zero", name.constData()), 0);
                break;
            case Kind::Folder:
                EXPECT_TRUE(QDir().mkdir(path));
                break;
        }
        qputenv("DE4_JOURNAL", name);
        return path;
    }
};

TEST_P(NotARegularJournal, IsSaidOnceAndNeverWaitedFor) {
    const NotAFileCase& c = GetParam();
    const QString journal = MakeJournal(c.kind);
    const QString command = QString::fromLatin1(c.command);
    if (command == "journal") {
        const ToolRun run = RunTool({"journal"}, kInTime);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, QStringLiteral("de4tool journal: %1: %2.\n").arg(journal, c.said));
        return;
    }
    const QString link = StartStation(sample_);
    const QStringList args = command == "read"
                                 ? QStringList{"read", "--port", link, "-o", Path("out.dat")}
                                 : QStringList{"program", kSample, "--port", link};
    const ToolRun run = RunTool(args, kInTime);
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    const QString warning =
        QStringLiteral("the journal %1 cannot be written (%2)").arg(journal, c.said);
    EXPECT_EQ(run.err.count(warning), 1) << "said once for every line: " << S(run.err);
    if (command == "read") {
        EXPECT_EQ(ReadAll(Path("out.dat")), sample_) << "the output is written all the same";
    } else {
        EXPECT_TRUE(run.out.endsWith("Verified: the station holds the image sent.\n"))
            << S(run.out);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NotARegularJournal,
    ::testing::Values(NotAFileCase{"FifoRead", Kind::Fifo, "read", "not a regular file"},
                      NotAFileCase{"FifoProgram", Kind::Fifo, "program", "not a regular file"},
                      NotAFileCase{"FifoJournal", Kind::Fifo, "journal", "not a regular file"},
                      NotAFileCase{"DeviceRead", Kind::Device, "read", "not a regular file"},
                      NotAFileCase{"DeviceProgram", Kind::Device, "program", "not a regular file"},
                      NotAFileCase{"DeviceJournal", Kind::Device, "journal", "not a regular file"},
                      NotAFileCase{"FolderRead", Kind::Folder, "read", "Is a directory"},
                      NotAFileCase{"FolderProgram", Kind::Folder, "program", "Is a directory"},
                      NotAFileCase{"FolderJournal", Kind::Folder, "journal", "not a regular file"}),
    test::RowName());

// ---- A disk that fills up in the middle of a line. ----

// de4tool with files limited to `limit` bytes, as a full disk would cut them: a write that
// would go past it writes up to it and no further (SIGXFSZ ignored, so it is no crash).
ToolRun RunToolWithFileLimit(const QStringList& args, qint64 limit) {
    test::ProcessSetUp setUp;
    setUp.inChild = [limit] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        ::setrlimit(RLIMIT_FSIZE, &size);
    };
    setUp.timeoutMs = kInTime;
    const test::ProcessRun run =
        test::RunProcess(QStringLiteral(DE4_BIN_DIR "/de4tool"), args, setUp);
    EXPECT_TRUE(run.problem.isEmpty()) << run.problem.toStdString();
    return {run.exitCode, run.out, run.err};
}

TEST_F(RecordsTest, ALineCutShortByAFullDiskSwallowsNoLaterLine) {
    const QString link = StartStation(sample_);
    const auto read = [&](const QString& label) {
        return QStringList{"read", "--port", link, "-o", Path(label + ".dat"), "--label", label};
    };
    ASSERT_EQ(RunTool(read("before")).exitCode, 0);
    const qint64 size = QFileInfo(Journal()).size();

    const ToolRun cut = RunToolWithFileLimit(read("cut"), size + 40);
    EXPECT_EQ(cut.exitCode, 0) << S(cut.err);
    EXPECT_EQ(cut.err.count("cannot be written"), 1) << S(cut.err);
    ASSERT_EQ(QFileInfo(Journal()).size(), size + 40) << "the line was cut after 40 bytes";

    ASSERT_EQ(RunTool(read("after")).exitCode, 0);
    const QJsonObject o = ParseJson(RunTool({"journal", "--json"}));
    QStringList labels;
    for (const QJsonValue& entry : o.value("entries").toArray()) {
        labels << entry.toObject().value("label").toString();
    }
    EXPECT_EQ(labels, QStringList({"before", "after"}));
    EXPECT_EQ(o.value("unreadable_lines").toArray(), QJsonArray({2}));
    const ToolRun table = RunTool({"journal"});
    EXPECT_EQ(table.err, "de4tool journal: line 2 of " + Journal() + " could not be read.\n");
}

// ---- A journal or a backups folder that others may open. ----

enum class Target : std::uint8_t { Journal, Backups };

struct OpenCase {
    const char* name;
    Target target;
    unsigned mode;     // the mode it has before the run; 0: it is not there yet
    bool anothers;     // it belongs to another user (nobody)
    unsigned after;    // its mode after the run
    const char* said;  // what standard error says of it, once; "" for nothing
};

class OpenToOthers : public RecordsTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenToOthers, IsMadePrivateWhenItIsTheUsersAndSaidOnce) {
    const OpenCase& c = GetParam();
    if (c.anothers && ::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user";
    }
    const QString path = c.target == Target::Journal ? Journal() : Path("journal/backups");
    ASSERT_TRUE(QDir().mkpath(Path("journal")));
    if (c.mode != 0) {
        if (c.target == Target::Journal) {
            WriteAll(path, {});
        } else {
            ASSERT_TRUE(QDir().mkdir(path));
        }
        const QByteArray name = QFile::encodeName(path);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        if (c.anothers) {
            ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
        }
    }
    const QString link = StartStation(sample_);
    const ToolRun run = RunTool({"program", kSample, "--port", link, "--label", "7"}, kInTime);
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    EXPECT_EQ(JournalLines().size(), 3u) << "the exchange goes on and is journalled";
    EXPECT_EQ(ModeOf(path), c.after);
    if (*c.said == '\0') {
        EXPECT_FALSE(run.err.contains("open to other users")) << S(run.err);
    } else {
        EXPECT_EQ(run.err.count(QString::fromUtf8(c.said)), 1) << S(run.err);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OpenToOthers,
    ::testing::Values(
        OpenCase{"NewJournal", Target::Journal, 0, false, 0600, ""},
        OpenCase{"PrivateJournal", Target::Journal, 0600, false, 0600, ""},
        OpenCase{"JournalOpenToAll", Target::Journal, 0666, false, 0600,
                 "was open to other users (mode 0666), though its lines hold the stations' "
                 "passwords; it is now 0600"},
        OpenCase{"JournalReadableByTheGroup", Target::Journal, 0640, false, 0600,
                 "was open to other users (mode 0640)"},
        OpenCase{"AnothersJournalOpenToAll", Target::Journal, 0666, true, 0666,
                 "is open to other users (mode 0666) and is not yours to change"},
        OpenCase{"NewBackupsFolder", Target::Backups, 0, false, 0700, ""},
        OpenCase{"BackupsFolderOpenToAll", Target::Backups, 0755, false, 0700,
                 "was open to other users (mode 0755), though its files hold the stations' "
                 "passwords; it is now 0700"},
        OpenCase{"AnothersBackupsFolder", Target::Backups, 0777, true, 0777,
                 "is open to other users (mode 0777) and is not yours to change, though its "
                 "files hold"}),
    test::RowName());

}  // namespace
}  // namespace de4

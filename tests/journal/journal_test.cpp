// The journal's lines, appending from one and from several processes, a journal that
// cannot be written, reading it back, and the backups folder.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <map>
#include <memory>

#include "journal/Journal.h"
#include "sheet/SheetTesting.h"

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace de4::journal {
namespace {

// The image of an empty sheet, and its SHA-256 as any sha256sum gives it.
TParamImage EmptySheetImage() {
    TParamImage image;
    const QByteArray bytes =
        QByteArray::fromHex("4B4B4B4B4B4B4B4B4B4B4B4B0000000000000000000000840A141E00003C");
    // Two hex digits make one byte. The copy does not check the size of its target, so the text
    // must not hold more bytes than the image has room for.
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
    return image;
}
constexpr const char* kEmptySheetSha256 =
    "3dc779c2d560f72d63356d3e04886a7c9b685927dd544cf02101d68b63a46573";

// Every call gives the same values, so tests can write an entry, change one field and still
// compare the rest. The id and the message are left unset.
Entry FullEntry() {
    Entry e;
    // A fixed offset of 2 * 3600 seconds, not the machine's own zone, keeps the expected "+02:00"
    // true wherever the test runs.
    e.time = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 589), QTimeZone(2 * 3600));
    e.context = {"de4prog", "1.0.0", "olena", "bench-2", "com1", "/dev/ttyUSB0", "A50285BI"};
    e.exchange = Exchange::Verify;
    e.label = "station 7";
    e.file = "/home/olena/sheets/s7.dat";
    e.image = EmptySheetImage();
    e.outcome = Outcome::Ok;
    e.matches = false;
    e.differs = {"squelch", "ch1_rx"};
    return e;
}

// Keeps the empty piece after the final newline, so a file of two closed lines gives three
// elements. A file that cannot be opened gives none.
QStringList Lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split('\n');
}

class JournalFolder : public ::testing::Test {
  protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST(JournalLine, HoldsEveryFieldAndReadsBackAsWritten) {
    const Entry e = FullEntry();
    const QJsonObject o = EntryToJson(e);
    EXPECT_EQ(o.value("time").toString(), "2026-03-14T09:26:53.589+02:00");
    EXPECT_EQ(o.value("image").toString(),
              "4B4B4B4B4B4B4B4B4B4B4B4B0000000000000000000000840A141E00003C");
    EXPECT_EQ(o.value("sha256").toString(), kEmptySheetSha256);
    for (const char* key : {"program", "version", "user", "host", "port", "device", "serial",
                            "exchange", "label", "file", "outcome", "matches", "differs"}) {
        EXPECT_TRUE(o.contains(QLatin1String(key))) << key;
    }

    // The journal holds one object per line, so the JSON has to be compact: the indented form
    // would spread an entry over several lines.
    const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact);
    EXPECT_FALSE(line.contains('\n'));
    // The entry is read from the serialised bytes and not from the object above, so that writing
    // and parsing the JSON are part of the round trip.
    const std::optional<Entry> back = EntryFromJson(QJsonDocument::fromJson(line).object());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->time, e.time);
    // Comparing two QDateTime values compares the instant alone: 07:26:53.589Z would equal
    // 09:26:53.589+02:00. The offset therefore needs a check of its own.
    EXPECT_EQ(back->time.offsetFromUtc(), 2 * 3600);
    EXPECT_EQ(back->context.serial, "A50285BI");
    EXPECT_EQ(back->context.port, "com1");
    EXPECT_EQ(back->exchange, Exchange::Verify);
    EXPECT_EQ(back->label, e.label);
    EXPECT_EQ(back->image, e.image);
    EXPECT_EQ(back->matches, false);
    EXPECT_EQ(back->differs, e.differs);
}

TEST(JournalLine, AFailureKeepsItsKindAndMessageAndLeavesOutWhatIsUnknown) {
    Entry e;
    e.time = QDateTime::currentDateTime();
    e.exchange = Exchange::Program;
    e.outcome = Outcome::StationUnavailable;
    e.message = "Радіостанція недоступна!";
    const QJsonObject o = EntryToJson(e);
    EXPECT_EQ(o.value("message").toString(), "Радіостанція недоступна!");
    // Unset fields are left out altogether. A reader can then tell an unknown image from one that
    // is all zeros, and a missing comparison from a failed one.
    EXPECT_FALSE(o.contains("image"));
    EXPECT_FALSE(o.contains("matches"));
    EXPECT_FALSE(o.contains("label"));
    // The time is the machine's own here, so the pattern accepts any offset, or Z, but insists on
    // three digits of milliseconds and on an offset being written.
    EXPECT_TRUE(QRegularExpression(
                    "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d)$")
                    .match(o.value("time").toString())
                    .hasMatch())
        << o.value("time").toString().toStdString();
}

TEST(JournalPathTest, TheEnvironmentOverridesTheUsersDataFolder) {
    qputenv("DE4_JOURNAL", "/somewhere/else.jsonl");
    EXPECT_EQ(JournalPath(), "/somewhere/else.jsonl");
    // The environment belongs to the whole process. The variable has to go before the default path
    // can be checked, and it must not reach the tests that run later.
    qunsetenv("DE4_JOURNAL");
    // Only the end of the path is fixed; what comes before it depends on the user's data folder.
    EXPECT_TRUE(JournalPath().endsWith("/de4prog/journal.jsonl")) << JournalPath().toStdString();
    EXPECT_EQ(BackupsFolder("/a/b/journal.jsonl"), "/a/b/backups");
}

TEST_F(JournalFolder, AppendsOneLineEachIntoAFolderItCreates) {
    const QString path = Path("not/yet/journal.jsonl");
    int warnings = 0;
    Journal journal(path, [&](const QString&) { ++warnings; });
    Entry e = FullEntry();
    ASSERT_TRUE(journal.Append(e));
    e.label = "station 8";
    ASSERT_TRUE(journal.Append(e));
    EXPECT_EQ(warnings, 0);

    const QStringList lines = Lines(path);
    // Without the closing newline after the second line there would be two pieces here, and the
    // next line appended would run on from it.
    ASSERT_EQ(lines.size(), 3) << "two lines, each closed by a newline";
    EXPECT_EQ(lines[2], "");
    const ReadResult read = ReadJournal(path);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].label, "station 7");
    EXPECT_EQ(read.entries[1].label, "station 8");

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // st_mode also carries the file type, so the mask leaves just the permission bits to compare.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the lines hold passwords";
}

TEST_F(JournalFolder, OneThatCannotBeWrittenWarnsOnceAndRefusesQuietlyAfter) {
    QFile blocker(Path("a-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir().mkdir(Path("a-folder")));
    // Two ways to fail: in the first the parent is a regular file, so no folder can be made there;
    // in the second the path itself is a folder and cannot be opened for writing. Each pass has
    // its own Journal and its own warnings, so the count of one holds for each path.
    for (const QString& path : {Path("a-file/journal.jsonl"), Path("a-folder")}) {
        QStringList warnings;
        Journal journal(path, [&](const QString& text) { warnings << text; });
        EXPECT_FALSE(journal.Append(FullEntry()));
        // The second call must still return false. Only the warning is held back, so the caller
        // goes on learning that its line was not kept.
        EXPECT_FALSE(journal.Append(FullEntry()));
        ASSERT_EQ(warnings.size(), 1) << path.toStdString();
        EXPECT_TRUE(warnings[0].contains(path)) << warnings[0].toStdString();
    }
}

TEST_F(JournalFolder, AReadOnlyFolderWarnsOnce) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not stop root";
    }
    ASSERT_TRUE(QDir().mkdir(Path("ro")));
    // Mode 0500 lets the owner list and enter the folder but not create a file in it.
    ASSERT_EQ(::chmod(QFile::encodeName(Path("ro")).constData(), 0500), 0);
    int warnings = 0;
    Journal journal(Path("ro/journal.jsonl"), [&](const QString&) { ++warnings; });
    EXPECT_FALSE(journal.Append(FullEntry()));
    EXPECT_FALSE(journal.Append(FullEntry()));
    EXPECT_EQ(warnings, 1);
    ::chmod(QFile::encodeName(Path("ro")).constData(), 0700);
}

TEST_F(JournalFolder, ProcessesAppendingAtOnceNeitherTearNorLoseALine) {
    const QString path = Path("journal.jsonl");
    constexpr int kWriters = 3;
    constexpr int kLines = 300;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < kWriters; ++w) {
        // Held by pointer because a QProcess can be neither copied nor moved, which a vector of
        // them would need.
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // All writers are started before any is waited for, so that their appends overlap. Waiting
        // inside this loop would run them one after another and test nothing about sharing the
        // file.
        p->start(DE4_APPEND_HELPER, {path, QStringLiteral("w%1").arg(w), QString::number(kLines)});
        writers.push_back(std::move(p));
    }
    for (auto& p : writers) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0);
    }

    const ReadResult read = ReadJournal(path);
    EXPECT_TRUE(read.unreadableLines.empty());
    // 3 writers of 300 lines each make 900 entries. The total alone would not notice one line lost
    // and another doubled, so the labels are counted as well.
    ASSERT_EQ(read.entries.size(), static_cast<std::size_t>(kWriters * kLines));
    std::map<QString, int> seen;
    for (const Entry& e : read.entries) {
        ++seen[e.label];
    }
    // 900 different labels among 900 entries mean that no line was lost or written twice. This
    // relies on the helper giving each line a label of its own.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kLines)) << "a line went missing";
    for (const auto& [label, count] : seen) {
        EXPECT_EQ(count, 1) << label.toStdString();
    }
}

TEST_F(JournalFolder, ReadingSkipsAndCountsLinesThatAreNotJournalLines) {
    const QString path = Path("journal.jsonl");
    Journal journal(path, {});
    ASSERT_TRUE(journal.Append(FullEntry()));
    {
        // The inner scope closes the file, so its buffered bytes are on disk before ReadJournal
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("{\"note\": \"not an exchange\"}\n\n");
        file.write("{\"time\":\"2026-03-14T09:26:53.589+02:00\",\"exch");  // torn
    }
    const ReadResult read = ReadJournal(path);
    EXPECT_EQ(read.entries.size(), 1u);
    // Line numbers start at 1. Blank lines are not reported, but they still count, so the numbers
    // match those an editor shows.
    EXPECT_EQ(read.unreadableLines, std::vector<qint64>({2, 4})) << "line 3 is blank";
    EXPECT_TRUE(read.error.isEmpty());

    const ReadResult missing = ReadJournal(Path("none.jsonl"));
    EXPECT_TRUE(missing.entries.empty());
    EXPECT_TRUE(missing.error.isEmpty()) << "no journal yet is no failure";
}

TEST_F(JournalFolder, ATornLastLineIsClosedOnceWhileProcessesAppendAtOnce) {
    const QString path = Path("journal.jsonl");
    Journal journal(path, {});
    ASSERT_TRUE(journal.Append(FullEntry()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // There is no newline at the end, so whoever appends next has to close this line first or
        // its own entry would be joined to the torn text.
        file.write("{\"time\":\"2026-03-14T09:26:53.589+02:00\",\"exch");  // a full disk's
    }
    constexpr int kWriters = 3;
    constexpr int kLines = 100;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < kWriters; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(DE4_APPEND_HELPER, {path, QStringLiteral("w%1").arg(w), QString::number(kLines)});
        writers.push_back(std::move(p));
    }
    for (auto& p : writers) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    const ReadResult read = ReadJournal(path);
    // One whole line from before plus 3 * 100 from the writers makes 301. Had the torn line been
    // left open, the first entry appended would have merged with it and the count would be 300.
    EXPECT_EQ(read.entries.size(), static_cast<std::size_t>(1 + kWriters * kLines));
    EXPECT_EQ(read.unreadableLines, std::vector<qint64>({2})) << "the torn line alone";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Had two writers each added a closing newline, a blank line would remain. ReadJournal passes
    // over blank lines without a word, so only the raw bytes can show it.
    EXPECT_FALSE(file.readAll().contains("\n\n")) << "one appender closed the torn line";
}

// What reading makes of a journal that was edited by hand or cut short.
struct ReadCase {
    const char* name;
    QByteArray tail;      // after one line written by Journal
    std::size_t entries;  // lines read, the first among them
    std::vector<qint64> unreadableLines;
};

class JournalReading : public JournalFolder, public ::testing::WithParamInterface<ReadCase> {};

// Gives the line without its newline, so each case can choose how the line ends: with "\n", with
// "\r\n" or with nothing.
QByteArray LineOf(const Entry& e) {
    return QJsonDocument(EntryToJson(e)).toJson(QJsonDocument::Compact);
}

TEST_P(JournalReading, ReadsEveryJournalLineAndNumbersTheOthers) {
    const QString path = Path("journal.jsonl");
    Journal journal(path, {});
    ASSERT_TRUE(journal.Append(FullEntry()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(GetParam().tail);
    }
    const ReadResult read = ReadJournal(path);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.entries.size(), GetParam().entries);
    EXPECT_EQ(read.unreadableLines, GetParam().unreadableLines);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, JournalReading,
    ::testing::Values(
        ReadCase{"LastLineWithoutANewline", LineOf(FullEntry()), 2, {}},
        ReadCase{
            "SavedByAWindowsEditor", LineOf(FullEntry()) + "\r\n\r\n" + LineOf(FullEntry()), 3, {}},
        ReadCase{"EditedByHand",
                 "not json\n{}\n[1, 2]\n\n{\"time\": \"yesterday\", \"exchange\": \"read\"}\n" +
                     LineOf(FullEntry()) + '\n',
                 2,
                 {2, 3, 4, 6}},
        ReadCase{"ALineTooLongToBeOne",
                 QByteArray(kMaxLineBytes + 1, ' ') + LineOf(FullEntry()) + '\n' +
                     LineOf(FullEntry()) + '\n',
                 2,
                 {2}}),
    test::RowName());

TEST_F(JournalFolder, AByteOrderMarkBeforeTheFirstLineIsPassedOver) {
    const QString path = Path("journal.jsonl");
    {
        // Written directly and not through Journal, because the mark has to be the first three
        // bytes of the file.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF" + LineOf(FullEntry()) + "\r\n");
    }
    const ReadResult read = ReadJournal(path);
    EXPECT_EQ(read.entries.size(), 1u);
    EXPECT_TRUE(read.unreadableLines.empty());
}

TEST_F(JournalFolder, EveryLineHasAnIdThatStaysTheSameAtEveryRead) {
    const QString path = Path("journal.jsonl");
    Entry named = FullEntry();
    named.id = NewLineId();
    Entry other = FullEntry();
    other.id = NewLineId();
    EXPECT_NE(named.id, other.id);
    Journal journal(path, {});
    ASSERT_TRUE(journal.Append(named));
    {
        // Two lines written before lines carried an id, identical but for the label.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        Entry old = FullEntry();
        // This entry has no id, so the line stands for one that was written without it.
        file.write(QJsonDocument(EntryToJson(old)).toJson(QJsonDocument::Compact) + '\n');
        old.label = "station 8";
        file.write(QJsonDocument(EntryToJson(old)).toJson(QJsonDocument::Compact) + '\n');
    }
    const ReadResult first = ReadJournal(path);
    const ReadResult again = ReadJournal(path);
    ASSERT_EQ(first.entries.size(), 3u);
    EXPECT_EQ(first.entries[0].id, named.id);
    // For a line without an id the reader makes one: "L" and 16 lowercase hex digits. It has to
    // follow from the file and not be drawn at random, or the second read below would give other
    // ids.
    EXPECT_TRUE(QRegularExpression("^L[0-9a-f]{16}$").match(first.entries[1].id).hasMatch())
        << first.entries[1].id.toStdString();
    EXPECT_NE(first.entries[1].id, first.entries[2].id);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(again.entries[i].id, first.entries[i].id) << i;
    }
}

TEST(JournalLine, TheMaskedHashIsTheHashOfTheImageWithItsPasswordMasked) {
    TParamImage image = EmptySheetImage();
    EXPECT_EQ(MaskedImageSha256(image), kEmptySheetSha256) << "password 000000 masks to itself";
    image[12] = 0x42;
    // Byte 23 is raised by the same 0x42 as byte 12. Since the masked hash must come back to that
    // of the empty sheet, masking has to undo both changes: clearing byte 12 alone would leave
    // byte 23 different.
    image[23] = static_cast<std::uint8_t>(image[23] + 0x42);
    // Makes sure that the change reaches the plain hash; otherwise the equality below would prove
    // nothing.
    EXPECT_NE(ImageSha256(image), kEmptySheetSha256);
    EXPECT_EQ(MaskedImageSha256(image), kEmptySheetSha256);
}

// ---- The backups folder. ----

QByteArray Content(const QString& path) {
    QFile file(path);
    // A file that cannot be opened looks the same as an empty one, so callers compare against
    // content that is not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(JournalFolder, ABackupHoldsTheRecordByteForByteForItsOwnerOnly) {
    TParamFileRecord record;
    for (std::size_t i = 0; i < kRecordSize; ++i) {
        // The cast keeps the low byte: i = 15 gives 0xFF and i = 16 starts again at 0x00. High
        // values and zeros in the record must come through unchanged.
        record.bytes[i] = static_cast<std::uint8_t>(0xF0 + i);
    }
    const QDateTime time(QDate(2026, 3, 14), QTime(9, 26, 53));
    const BackupResult saved = SaveBackup(Path("backups"), record, time, "7");
    ASSERT_TRUE(saved.Succeeded()) << saved.error.toStdString();
    EXPECT_EQ(saved.path, Path("backups/20260314-092653-7.dat"));
    EXPECT_EQ(Content(saved.path),
              QByteArray(reinterpret_cast<const char*>(record.bytes.data()), kRecordSize));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(saved.path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(JournalFolder, BackupNamesNeverCollideAndNeverReplaceAFile) {
    const QString folder = Path("backups");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime time(QDate(2026, 3, 14), QTime(9, 26, 53));
    {
        // Takes the plain name beforehand, so the first backup already has to move on to "-2".
        QFile earlier(folder + "/20260314-092653-7.dat");
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("kept");
    }
    QStringList names;
    for (int n = 0; n < 3; ++n) {
        TParamFileRecord record;
        // The first byte is the number of the round, which shows that each returned path leads to
        // the record saved in that round.
        record.bytes[0] = static_cast<std::uint8_t>(n);
        const BackupResult saved = SaveBackup(folder, record, time, "7");
        ASSERT_TRUE(saved.Succeeded()) << saved.error.toStdString();
        names << QFileInfo(saved.path).fileName();
        EXPECT_EQ(Content(saved.path).at(0), static_cast<char>(n));
    }
    EXPECT_EQ(names, QStringList({"20260314-092653-7-2.dat", "20260314-092653-7-3.dat",
                                  "20260314-092653-7-4.dat"}));
    // The numbering alone does not prove that the earlier file survived, so its content is read as
    // well.
    EXPECT_EQ(Content(folder + "/20260314-092653-7.dat"), "kept");
}

TEST_F(JournalFolder, LabelsBecomeSafeFileNames) {
    const QDateTime time(QDate(2026, 3, 14), QTime(9, 26, 53));
    // Spaces and slashes become underscores, while Cyrillic letters and dots stay: the three
    // slashes of "../../etc/x" give ".._.._etc_x". An empty label is replaced by "station", so the
    // name does not end in a bare dash.
    const std::vector<std::pair<QString, QString>> rows = {
        {"станція 7", "20260314-092653-станція_7.dat"},
        {"../../etc/x", "20260314-092653-.._.._etc_x.dat"},
        {"", "20260314-092653-station.dat"},
    };
    for (const auto& [label, name] : rows) {
        const BackupResult saved = SaveBackup(Path("b"), TParamFileRecord{}, time, label);
        ASSERT_TRUE(saved.Succeeded()) << saved.error.toStdString();
        EXPECT_EQ(QFileInfo(saved.path).fileName(), name);
        // The file must lie directly in the backups folder. With its slashes gone, a label that
        // starts with ".." can no longer lead out of it.
        EXPECT_EQ(QFileInfo(saved.path).absolutePath(), Path("b"));
    }
}

}  // namespace
}  // namespace de4::journal

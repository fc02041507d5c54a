// The journal newest first, as the window's journal reads it: the file from its end in
// batches, against the forward reading of the same bytes (ReadJournal) for lines cut,
// blank, too long, without a last newline or after a byte-order mark; a stop; a depot's
// server by time with this bench's lines sent first, and its file when the server cannot
// be reached. And a line's image as a record for the sheet.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "journal/HeldImage.h"
#include "journal/JournalLines.h"
#include "journal/MixedJournal.h"
#include "journal/NewestFirst.h"
#include "journal/ServerFixture.h"
#include "sheet/SheetTesting.h"

namespace de4::journal {
namespace {

// Compact JSON holds no line breaks, so an entry is exactly one line. The ending is left to the
// caller, which lets the shapes below join lines with "\n", "\r\n" or nothing.
QByteArray LineBytes(const Entry& entry) {
    return QJsonDocument(EntryToJson(entry)).toJson(QJsonDocument::Compact);
}

// Replaces whatever the file held, and is true only when every byte was taken. The file closes on
// return, so the bytes are there for a reader opened next.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Keeps what ReadNewestFirst returned beside what it handed over on the way. The batch sizes add
// up to the number of ids.
struct Newest {
    NewestRead read;
    std::vector<QString> ids;          // newest first
    std::vector<std::size_t> batches;  // their sizes
};

// Runs one reading and records each batch before asking `more`, so the batch that ends a reading
// is still counted. Without `more` the reading goes on to the start of the journal, unless `stop`
// ends it.
Newest ReadNewest(const QString& location, const std::atomic<bool>* stop = nullptr,
                  const std::function<bool()>& more = {}) {
    Newest n;
    n.read = ReadNewestFirst(
        location,
        [&](std::vector<Entry>&& batch) {
            n.batches.push_back(batch.size());
            for (const Entry& e : batch) {
                n.ids.push_back(e.id);
            }
            return more ? more() : true;
        },
        stop);
    return n;
}

// The ids the forward reading finds, the last first.
std::vector<QString> ForwardReversed(const QString& path, std::size_t* unreadable = nullptr) {
    const ReadResult forward = ReadJournal(path);
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(forward.error, "");
    std::vector<QString> ids;
    for (auto it = forward.entries.rbegin(); it != forward.entries.rend(); ++it) {
        ids.push_back(it->id);
    }
    if (unreadable != nullptr) {
        *unreadable = forward.unreadableLines.size();
    }
    return ids;
}

TEST(NewestFirst, AJournalOfManyBlocksComesWholeTheLastLineFirstInBatches) {
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.jsonl");
    test::WriteMixedJournal(path, 3000);  // about 1.4 MB: lines cross the blocks read
    // Guards the test itself: if the mixed lines grew shorter, the journal might no longer reach
    // past 1,048,576 bytes and would stop testing what the name says.
    ASSERT_GT(QFile(path).size(), 4 * 256 * 1024);
    const Newest n = ReadNewest(path);
    EXPECT_EQ(n.read.error, "");
    EXPECT_EQ(n.read.source, path);
    EXPECT_EQ(n.read.server, NewestRead::Server::None);
    EXPECT_EQ(n.read.lines, 3000);
    // Comparing every id in order catches a line lost, doubled or split where two blocks meet.
    EXPECT_EQ(n.ids, ForwardReversed(path));
    // An ASSERT, since batches[1] is read below and must exist.
    ASSERT_GE(n.batches.size(), 2U);
    EXPECT_EQ(n.batches.front(), kFirstBatch) << "a screen's worth first";
    // The second batch is full, or holds what the first left over when that is less than a full
    // batch.
    EXPECT_EQ(n.batches[1], kLaterBatch < 3000 - kFirstBatch ? kLaterBatch : 3000 - kFirstBatch);
}

// A journal's bytes around three good lines, as a hand, a full disk or an editor left them.
struct ShapeRow {
    // Each row builds a whole file from three good lines, where a is the oldest and c the newest.
    // It holds no expected ids, because the test gets them from the forward reading.
    const char* name;
    std::function<QByteArray(const QByteArray& a, const QByteArray& b, const QByteArray& c)> bytes;
};

// gtest finds this by the row's namespace and prints the name in a failure, in place of the raw
// bytes of the struct.
void PrintTo(const ShapeRow& row, std::ostream* os) {
    *os << row.name;
}

class Shapes : public ::testing::TestWithParam<ShapeRow> {};

// The two readers are held to each other: a row passes when both find the same ids and the same
// number of unreadable lines. What that number is for a shape is not fixed here.
TEST_P(Shapes, ReadAsTheForwardReadingReadsThemTheLastFirst) {
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.jsonl");
    const QByteArray a = LineBytes(test::MixedLine(0));
    const QByteArray b = LineBytes(test::MixedLine(1));
    const QByteArray c = LineBytes(test::MixedLine(2));
    ASSERT_TRUE(WriteFile(path, GetParam().bytes(a, b, c)));
    std::size_t unreadable = 0;
    const std::vector<QString> expected = ForwardReversed(path, &unreadable);
    const Newest n = ReadNewest(path);
    EXPECT_EQ(n.read.error, "");
    EXPECT_EQ(n.ids, expected);
    EXPECT_EQ(n.read.unreadable, static_cast<qint64>(unreadable));
    EXPECT_EQ(n.read.lines, static_cast<qint64>(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Journals, Shapes,
    ::testing::Values(
        ShapeRow{"Plain", [](auto a, auto b, auto c) { return a + '\n' + b + '\n' + c + '\n'; }},
        ShapeRow{"NoLastNewline", [](auto a, auto b, auto c) { return a + '\n' + b + '\n' + c; }},
        ShapeRow{"BlankLines",
                 [](auto a, auto b, auto c) {
                     // Blank lines stand at the start, between the lines and at the end, some
                     // empty and some with only spaces or a tab.
                     return "\n  \n" + a + "\n\n" + b + "\n \t\n" + c + "\n\n";
                 }},
        ShapeRow{"CutShortByAFullDisk",
                 [](auto a, auto b, auto c) {
                     // Half of a JSON object lacks its closing brace, so b cannot be parsed, while
                     // a and c on either side are whole.
                     return a + '\n' + b.left(b.size() / 2) + '\n' + c + '\n';
                 }},
        ShapeRow{"EditedByHand",
                 [](auto a, auto b, auto c) {
                     // One added line is not JSON at all. The other is good JSON but only has a
                     // time, and that a number.
                     return a + "\nnot a line of the journal\n{\"time\": 3}\n" + b + '\n' + c +
                            '\n';
                 }},
        ShapeRow{
            "ByteOrderMark",
            [](auto a, auto b, auto c) { return "\xEF\xBB\xBF" + a + '\n' + b + '\n' + c + '\n'; }},
        ShapeRow{"CarriageReturns",
                 [](auto a, auto b, auto c) { return a + "\r\n" + b + "\r\n" + c + "\r\n"; }},
        ShapeRow{"ALineTooLongToKeep",
                 [](auto a, auto b, auto c) {
                     // The long line lies between good ones, so a reader coming from the end has
                     // to get past it and still find a.
                     return a + '\n' + QByteArray(kMaxLineBytes + 300 * 1024, 'x') + '\n' + b +
                            '\n' + c + '\n';
                 }},
        ShapeRow{"TooLongAtTheStart",
                 [](auto a, auto b, auto c) {
                     // Here the long line is the last thing a backward reading meets, with no
                     // newline before it to mark where it starts. The file also ends without one
                     // after c.
                     return QByteArray(3 * kMaxLineBytes, 'y') + '\n' + a + '\n' + b + '\n' + c;
                 }},
        ShapeRow{"Empty", [](auto, auto, auto) { return QByteArray(); }}),
    test::RowName());

// A journal not yet written is an ordinary state and gives no error, while a path that exists but
// is a folder must give one. Neither hands over a line.
TEST(NewestFirst, AMissingJournalIsEmptyAndAFolderIsRefused) {
    QTemporaryDir dir;
    const Newest missing = ReadNewest(dir.filePath("none.jsonl"));
    EXPECT_EQ(missing.read.error, "");
    EXPECT_TRUE(missing.ids.empty());
    const Newest folder = ReadNewest(dir.path());
    EXPECT_NE(folder.read.error, "");
    EXPECT_TRUE(folder.ids.empty());
}

TEST(NewestFirst, AStopEndsTheReadingAtTheNextBatch) {
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.jsonl");
    test::WriteMixedJournal(path, 2000);
    std::atomic<bool> stop{false};
    // The callback sets the flag but answers true, so only the flag can end this reading. The
    // first batch still arrives whole.
    const Newest stopped = ReadNewest(path, &stop, [&] {
        stop = true;
        return true;
    });
    EXPECT_TRUE(stopped.read.stopped);
    EXPECT_EQ(stopped.ids.size(), kFirstBatch);
    // The other way to stop: no flag, but the callback answers false. Both ways report `stopped`.
    const Newest enough = ReadNewest(path, nullptr, [] { return false; });
    EXPECT_TRUE(enough.read.stopped);
    EXPECT_EQ(enough.ids.size(), kFirstBatch);
    const std::vector<QString> all = ForwardReversed(path);
    // Only as many ids as arrived are compared, so this checks that they are the newest ones, in
    // order.
    EXPECT_TRUE(std::equal(enough.ids.begin(), enough.ids.end(), all.begin()))
        << "the newest lines";
    stop = true;
    EXPECT_TRUE(ReadNewest(path, &stop).ids.empty()) << "a stop asked before reading";
}

using test::ServerTest;

TEST_F(ServerTest, ServerLinesComeNewestFirstAfterThisBenchsLinesWereSent) {
    test::WriteMixedJournal(BenchJournal("other"), 40);
    ASSERT_EQ(Appender("other", Url(), "none", 0).err, "");
    ASSERT_EQ(LinesOnServer(), 40);
    // This bench's lines, later than the other's, never sent yet.
    {
        Journal file(BenchJournal("bench"), {});
        for (int n = 40; n < 50; ++n) {
            file.Append(test::MixedLine(n));
        }
    }
    // libpq takes the password from the file named here, and XDG_DATA_HOME decides which folder
    // counts as this bench's own. Both must be set before ReadNewest runs.
    qputenv("PGPASSFILE", QFile::encodeName(dir_.filePath("pgpass")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath("bench")));
    const Newest n = ReadNewest(Url());
    EXPECT_EQ(n.read.error, "");
    EXPECT_EQ(n.read.server, NewestRead::Server::Read);
    EXPECT_EQ(n.read.source, Url());
    // By time the order is 49 down to 40 from this bench, then 39 down to 0 from the other.
    std::vector<QString> expected = ForwardReversed(BenchJournal("bench"));
    const std::vector<QString> other = ForwardReversed(BenchJournal("other"));
    expected.insert(expected.end(), other.begin(), other.end());
    EXPECT_EQ(n.ids, expected);
    EXPECT_EQ(LinesOnServer(), 50);

    // A server that cannot be reached: this bench's file, and why.
    const QString nowhere = QStringLiteral("postgresql://de4@127.0.0.1:1/depot");
    // XDG_DATA_HOME still points at this bench's folder, so the reading falls back to the bench's
    // file with its ten lines, not to the 50 on the server.
    const Newest down = ReadNewest(nowhere);
    EXPECT_EQ(down.read.server, NewestRead::Server::Unreachable);
    EXPECT_NE(down.read.serverError, "");
    EXPECT_EQ(down.read.source, BenchJournal("bench"));
    EXPECT_EQ(down.ids, ForwardReversed(BenchJournal("bench")));
    // The environment belongs to the whole process, so later tests would see these values. Only
    // EXPECT checks stand since they were set; an ASSERT among them could return early and leave
    // them behind.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("PGPASSFILE");
}

// A line's image as a record: what RecordOfLine makes of it.
struct RecordRow {
    const char* name;
    // Spoils or extends a line that starts out good, with its image and a matching hash. The
    // folder is a fresh one for files the line should name.
    std::function<void(Entry& line, const QString& folder)> make;
    LineRecord::End end;
    std::uint8_t band;  // the record's band byte, when Ready; the sheet's is 1
};

void PrintTo(const RecordRow& row, std::ostream* os) {
    *os << row.name;
}

class LineRecords : public ::testing::TestWithParam<RecordRow> {};

TEST_P(LineRecords, AreMadeOnlyOfAnImageAsItWasWritten) {
    QTemporaryDir dir;
    Entry line = test::MixedLine(0);
    line.image = test::SampleWithSquelch(5);
    // The hash is taken before the row's change, so a row that alters the image leaves the old
    // hash standing and must end as NotIntact.
    line.recordedSha256 = ImageSha256(*line.image);
    GetParam().make(line, dir.path());
    const LineRecord made = RecordOfLine(line, 1);
    ASSERT_EQ(made.end, GetParam().end);
    // The record is looked at only when one was made. It must carry the line's own image, even
    // when a backup supplied the band.
    if (made.end == LineRecord::End::Ready) {
        EXPECT_EQ(made.record.Image(), *line.image);
        EXPECT_EQ(made.record.BandByte(), GetParam().band);
    }
}

// A backup file of `image` with `band` in the folder, named on the line.
void Backup(Entry& line, const QString& folder, const TParamImage& image, std::uint8_t band) {
    TParamFileRecord record;
    record.SetImage(image);
    record.SetBandByte(band);
    line.backup = folder + "/backup.dat";
    // A failed ASSERT here returns from Backup only: the test is marked failed but goes on with
    // the line as it is.
    ASSERT_TRUE(WriteFile(
        line.backup, QByteArray(reinterpret_cast<const char*>(record.bytes.data()), kRecordSize)));
}

// The sheet's band is 1 and the backups are written with 0, so the band byte shows where it came
// from: 0 only when the backup holds the line's own image, 1 when the backup is missing, unnamed
// or of another image.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineRecords,
    ::testing::Values(
        RecordRow{"AsWritten", [](Entry&, const QString&) {}, LineRecord::End::Ready, 1},
        RecordRow{"HashInCapitals",
                  [](Entry& e, const QString&) { e.recordedSha256 = e.recordedSha256.toUpper(); },
                  LineRecord::End::Ready, 1},
        RecordRow{"WithItsBackupInHF",
                  [](Entry& e, const QString& folder) { Backup(e, folder, *e.image, 0); },
                  LineRecord::End::Ready, 0},
        RecordRow{"WithABackupOfAnotherImage",
                  [](Entry& e, const QString& folder) {
                      // The line's image is made with squelch 5 and this one with 2, so the backup
                      // does not belong to the line and its band of 0 must not be used.
                      Backup(e, folder, test::SampleWithSquelch(2), 0);
                  },
                  LineRecord::End::Ready, 1},
        RecordRow{"WithItsBackupGone",
                  [](Entry& e, const QString& folder) { e.backup = folder + "/gone.dat"; },
                  LineRecord::End::Ready, 1},
        RecordRow{"ImageChangedAfterwards",
                  [](Entry& e, const QString&) { e.image->bytes[3] ^= 0x01; },
                  LineRecord::End::NotIntact, 0},
        RecordRow{"NoHash", [](Entry& e, const QString&) { e.recordedSha256.clear(); },
                  LineRecord::End::NotIntact, 0},
        RecordRow{"NoImage",
                  [](Entry& e, const QString&) {
                      // Both image and hash go, and the result must be NoImage, not the NotIntact
                      // that a missing hash alone gives.
                      e.image.reset();
                      e.recordedSha256.clear();
                  },
                  LineRecord::End::NoImage, 0}),
    test::RowName());

}  // namespace
}  // namespace de4::journal

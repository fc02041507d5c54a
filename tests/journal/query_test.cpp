// The journal file read through a query: the same rows with its index and without, an
// index that a change to the journal makes stale (even one that keeps its size and its
// time of change), an index that does not fit its journal, and appends that keep it
// current. And the chain of lines: what a line removed, changed or put in looks like.
#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "journal/JournalChain.h"
#include "journal/JournalIndex.h"
#include "journal/JournalLines.h"
#include "journal/MixedJournal.h"
#include "sheet/SheetTesting.h"

namespace de4::journal {
namespace {

using test::FilterRow;

// What a query handed on, a row to a line: the line's id, what the station was known to
// hold before it, and whether it was its first.
std::vector<std::string> Rows(Store& store, const Filter& filter, QueryResult* result = nullptr) {
    std::vector<std::string> rows;
    // Each row becomes text with the full image in hex, so comparing two lists compares ids,
    // order, earlier images and first marks at once.
    const QueryResult r = store.Query(filter, [&](const Row& row) {
        rows.push_back(row.entry.id.toStdString() + " " +
                       (row.previous ? ImageHex(*row.previous).toStdString() : "-") +
                       (row.firstOfStation ? " first" : ""));
    });
    EXPECT_EQ(r.error, "");
    if (result != nullptr) {
        *result = r;
    }
    return rows;
}

// A file changed in place keeps its inode number, while one made anew and put in its place gets
// another. The tests use this to tell an index that grew from one that was rebuilt. 0 means the
// file could not be looked up.
ino_t InodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// All filters share one journal of 90 lines, written once for the suite. The tests must only read
// it; its index is the one thing they remove and make again.
class MixedQuery : public ::testing::TestWithParam<FilterRow> {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        test::WriteMixedJournal(Journal(), 90);
    }
    // Deleting the QTemporaryDir also removes the folder with the journal and index in it.
    static void TearDownTestSuite() { delete dir_; }
    static QString Journal() { return dir_->filePath("journal.jsonl"); }
    static inline QTemporaryDir* dir_ = nullptr;
};

TEST_P(MixedQuery, GivesTheSameRowsWithTheIndexAsWithout) {
    const Filter filter = test::FilterOf(GetParam().args);
    // Another filter's run may have left an index, so it is removed to have the first query below
    // start without one.
    QFile::remove(IndexPath(Journal()));
    FileStore indexed(Journal());
    // With false the store goes without the index, which makes its rows the measure for the
    // indexed ones.
    FileStore scanned(Journal(), false);
    const std::vector<std::string> everyLine = Rows(scanned, filter);
    EXPECT_EQ(Rows(indexed, filter), everyLine);
    EXPECT_EQ(Rows(indexed, filter), everyLine) << "from the index made by the first query";
    EXPECT_EQ(QFile::exists(IndexPath(Journal())), !GetParam().args.isEmpty())
        << "a query that wants every line reads them all, and makes no index";

    // Counted here, from the lines themselves.
    std::size_t wanted = 0;
    // This count does not go through the store, so a fault shared by both ways of reading would
    // still show. The 90 must match the number written in SetUpTestSuite.
    for (int n = 0; n < 90; ++n) {
        wanted += filter.Wants(test::MixedLine(n)) ? 1 : 0;
    }
    EXPECT_EQ(everyLine.size(), wanted);
}

INSTANTIATE_TEST_SUITE_P(Filters, MixedQuery, ::testing::ValuesIn(test::MixedFilters()),
                         test::RowName());

class JournalFile : public ::testing::Test {
  protected:
    QString Path() const { return dir_.filePath("journal.jsonl"); }
    QByteArray Bytes() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Overwrites the same file from its start, then cuts off what is left of longer old content.
    // Keeping the file matters for the in-place edit, where only the bytes may differ.
    void Write(const QByteArray& bytes) const {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));  // in place, keeping the file
        file.write(bytes);
        file.resize(bytes.size());
    }
    QTemporaryDir dir_;
};

TEST_F(JournalFile, ALineEditedInPlaceIsFoundEvenWithItsTimeSetBack) {
    test::WriteMixedJournal(Path(), 12);
    FileStore store(Path());
    Filter label8;
    label8.label = "8";
    // Besides counting, this query makes the index that the edit below has to make stale.
    ASSERT_EQ(Rows(store, label8).size(), 3u);

    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &before), 0);
    QByteArray bytes = Bytes();
    const qsizetype at = bytes.indexOf("\"label\":\"7\"");
    ASSERT_GE(at, 0);
    // The match starts at the quote before label, and nine characters on stands the 7 itself.
    // Swapping one digit for another leaves the size and every later line's place as they were.
    bytes[at + 9] = '8';  // the same length, in the same file
    Write(bytes);
    // Puts back the access and modification times, so neither the size nor these times give the
    // edit away. The inode's own change time cannot be set this way.
    const utimbuf times{before.st_atime, before.st_mtime};
    ASSERT_EQ(::utime(QFile::encodeName(Path()).constData(), &times), 0);

    // The three lines from before and the edited one. An answer from the old index would still say
    // 3.
    EXPECT_EQ(Rows(store, label8).size(), 4u);
}

TEST_F(JournalFile, AnIndexThatDoesNotFitItsJournalIsPassedOverAndRemoved) {
    test::WriteMixedJournal(Path(), 40);
    FileStore store(Path());
    Filter label7;
    label7.label = "7";
    const std::vector<std::string> right = Rows(store, label7);
    ASSERT_EQ(right.size(), 10u);

    // Every record of the index says its line is of station 7, and the index stays the
    // journal's as far as its stamp tells.
    QFile index(IndexPath(Path()));
    ASSERT_TRUE(index.open(QIODevice::ReadWrite));
    QByteArray bytes = index.readAll();
    // The records start after the first 72 bytes, which are written back unchanged, so only what
    // the index says of the lines becomes wrong.
    const qsizetype records = (bytes.size() - 72) / static_cast<qsizetype>(sizeof(IndexRecord));
    const IndexRecord seven = RecordOf(FileLine{0, 0, 0, {}, test::MixedLine(0)});
    for (qsizetype r = 0; r < records; ++r) {
        auto* record = reinterpret_cast<IndexRecord*>(
            bytes.data() + 72 + r * static_cast<qsizetype>(sizeof(IndexRecord)));
        // Label and station are both overwritten, so the index now offers lines of other stations
        // for label 7 as well.
        record->label = seven.label;
        record->station = seven.station;
    }
    // readAll left the position at the end, so without this the bytes would be added after the old
    // ones.
    index.seek(0);
    index.write(bytes);
    index.close();

    // Only 10 of the 40 lines are of station 7, so the rows must be right even though the index
    // claims more.
    EXPECT_EQ(Rows(store, label7), right);
    EXPECT_FALSE(QFile::exists(IndexPath(Path()))) << "the index is removed";
    EXPECT_EQ(Rows(store, label7), right) << "from an index made again";
    EXPECT_TRUE(QFile::exists(IndexPath(Path())));
}

TEST_F(JournalFile, AppendsKeepTheIndexCurrentWithoutMakingItAgain) {
    test::WriteMixedJournal(Path(), 20);
    EXPECT_FALSE(QFile::exists(IndexPath(Path()))) << "appends make no index; a query does";
    FileStore store(Path());
    Filter label7;
    label7.label = "7";
    ASSERT_EQ(Rows(store, label7).size(), 5u);
    // Taken after the query that made the index, to be compared once the appends are done.
    const ino_t index = InodeOf(IndexPath(Path()));
    ASSERT_NE(index, 0u);

    Journal journal(Path(), {});
    for (int n = 20; n < 28; ++n) {
        ASSERT_TRUE(journal.Append(test::MixedLine(n)));
    }
    // Two of the eight lines added are of station 7, which makes 5 + 2.
    EXPECT_EQ(Rows(store, label7).size(), 7u);
    EXPECT_EQ(InodeOf(IndexPath(Path())), index) << "the same index, grown by the appends";

    // A line appended by another program, past the journal's lock, makes it stale.
    QFile file(Path());
    // Writing through a plain QFile goes around Journal::Append, so nothing adds this line to the
    // index.
    ASSERT_TRUE(file.open(QIODevice::Append));
    Entry e = test::MixedLine(28);
    file.write(QJsonDocument(EntryToJson(e)).toJson(QJsonDocument::Compact) + '\n');
    file.close();
    EXPECT_EQ(Rows(store, label7).size(), 8u);
    // A new inode shows that the stale index was replaced, not grown.
    EXPECT_NE(InodeOf(IndexPath(Path())), index);
}

TEST_F(JournalFile, UnreadableLinesAreNumberedAlikeWithTheIndexAndWithout) {
    test::WriteMixedJournal(Path(), 6);
    // After six good lines come the cut line as 7, an empty one as 8, a good one as 9 and "not
    // json" as 10 without a newline. The empty line takes a number but is not unreadable, which
    // gives 7 and 10.
    Write(Bytes() + "{\"cut short\n\n" +
          QJsonDocument(EntryToJson(test::MixedLine(6))).toJson(QJsonDocument::Compact) +
          "\nnot json");
    // The first round makes the index, the second goes without it and the third finds it already
    // made.
    for (const bool useIndex : {true, false, true}) {
        FileStore store(Path(), useIndex);
        QueryResult result;
        Filter label7;
        label7.label = "7";
        EXPECT_EQ(Rows(store, label7, &result).size(), 2u);
        EXPECT_EQ(result.unreadableLines, (std::vector<qint64>{7, 10})) << useIndex;
        EXPECT_TRUE(result.anyLine);
    }
}

// ---- The chain. ----

TEST_F(JournalFile, EachLineNamesTheJournalLineBeforeItPassingOverLinesCutShort) {
    Journal journal(Path(), {});
    ASSERT_TRUE(journal.Append(test::MixedLine(0)));
    Write(Bytes() + "{\"time\":\"2026-03-14T09:00");  // a line a full disk cut short
    ASSERT_TRUE(journal.Append(test::MixedLine(1)));
    ASSERT_TRUE(journal.Append(test::MixedLine(2)));
    const QList<QByteArray> lines = Bytes().split('\n');
    // Four lines and the empty piece after the last newline. The cut line was written without a
    // newline, so a count of 5 also shows that the next append started a line of its own.
    ASSERT_EQ(lines.size(), 5);
    const auto prev = [&](int i) {
        return QJsonDocument::fromJson(lines[i]).object().value("prev").toString();
    };
    EXPECT_EQ(prev(0), "") << "the first line names none";
    EXPECT_EQ(prev(2), LineSha256(lines[0])) << "the line cut short is no link";
    EXPECT_EQ(prev(3), LineSha256(lines[2]));
    const FileChain chain = CheckFileChain(Path());
    EXPECT_FALSE(chain.broken);
    // The cut line is in the file but not counted in the chain.
    EXPECT_EQ(chain.lines, 3);
}

// What is done to a journal of five chained lines, and where its chain breaks.
struct TamperRow {
    const char* name;
    std::function<void(QList<QByteArray>& lines)> tamper;
    // Empty when the chain should still hold, in which case the two numbers below are not checked.
    std::optional<ChainBreak::Kind> kind;
    qint64 place = 0;  // the line (in the file as tampered) where it breaks
    qint64 before = 0;
};

void PrintTo(const TamperRow& row, std::ostream* os) {
    *os << row.name;
}

class Tampered : public JournalFile, public ::testing::WithParamInterface<TamperRow> {};

TEST_P(Tampered, BreaksTheChainAtTheLineAfter) {
    test::WriteMixedJournal(Path(), 5);
    QList<QByteArray> lines = Bytes().split('\n');
    // The file ends in a newline, so split leaves an empty last piece. Kept, it would be one more
    // element for the rows to work on and end up as a blank line.
    lines.removeLast();
    GetParam().tamper(lines);
    Write(lines.join('\n') + '\n');
    const FileChain chain = CheckFileChain(Path());
    ASSERT_EQ(chain.error, "");
    // An ASSERT, so that whenever a break was found the row is sure to have a kind to compare it
    // with.
    ASSERT_EQ(chain.broken.has_value(), GetParam().kind.has_value());
    if (chain.broken) {
        EXPECT_EQ(chain.broken->kind, *GetParam().kind);
        EXPECT_EQ(chain.broken->place, GetParam().place);
        EXPECT_EQ(chain.broken->before, GetParam().before);
    }
}

// Changes the line's content and so its hash, but keeps its "prev". The line itself still links
// back correctly; it is the next line that no longer fits.
QByteArray Relabelled(const QByteArray& line) {
    QJsonObject o = QJsonDocument::fromJson(line).object();
    o.insert("label", "9");
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Takes out the link, as in a line written by something that knows nothing of the chain.
QByteArray Unlinked(const QByteArray& line) {
    QJsonObject o = QJsonDocument::fromJson(line).object();
    o.remove("prev");
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, Tampered,
    ::testing::Values(
        TamperRow{"Untouched", [](QList<QByteArray>&) {}, std::nullopt},
        TamperRow{"LineChanged", [](QList<QByteArray>& l) { l[2] = Relabelled(l[2]); },
                  ChainBreak::Kind::WrongLink, 4, 3},
        TamperRow{"LineRemoved", [](QList<QByteArray>& l) { l.removeAt(2); },
                  ChainBreak::Kind::WrongLink, 3, 2},
        TamperRow{"LinesSwapped", [](QList<QByteArray>& l) { l.swapItemsAt(1, 2); },
                  ChainBreak::Kind::WrongLink, 2, 1},
        TamperRow{"FirstLinesRemoved", [](QList<QByteArray>& l) { l.remove(0, 2); },
                  ChainBreak::Kind::LinkToNothing, 1, 0},
        TamperRow{"LineWithoutALinkPutIn",
                  [](QList<QByteArray>& l) { l.insert(3, Unlinked(Relabelled(l[3]))); },
                  ChainBreak::Kind::NoLink, 4, 3},
        TamperRow{"LastLineChangedShowsNot", [](QList<QByteArray>& l) { l[4] = Relabelled(l[4]); },
                  std::nullopt},
        TamperRow{"LinesOfAnOlderProgramBeforeTheChain",
                  [](QList<QByteArray>& l) {
                      // The first line of a journal has no link, so its copies have none either.
                      // Lines without a link are accepted ahead of the first linked one, but not
                      // after it, as the row above shows.
                      l.insert(0, Relabelled(l[0]));
                      l.insert(0, Relabelled(l[0]));
                  },
                  std::nullopt}),
    test::RowName());

}  // namespace
}  // namespace de4::journal

// Finding journal lines: by id or a prefix of it, and the lines of one safe programming
// around a line, among the lines of other stations and other benches.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QStringList>
#include <vector>

#include "journal/Journal.h"
#include "journal/LineLookup.h"
#include "sheet/SheetTesting.h"

namespace de4::journal {
namespace {

// Makes a line of station 7 on bench-1 unless told otherwise, so each test spells out only what
// sets a line apart. Backup, image and hash are left unset here, and the tests add them where they
// matter.
Entry Line(const char* id, Exchange exchange, const char* label = "7",
           const char* host = "bench-1") {
    Entry e;
    e.id = QString::fromLatin1(id);
    e.time = QDateTime::currentDateTime();
    // These values are matched to the context's members by position, so a member added or moved
    // there shifts them silently. The host is what tells one bench from another below.
    e.context = {"de4tool", "1.0.0", "olena", host, {}, "/dev/ttyUSB0", {}};
    e.exchange = exchange;
    e.label = QString::fromLatin1(label);
    return e;
}

// Such a read can open a run, while a plain one from Line cannot. All these lines get the same
// path, so only id, label and host tell two of them apart.
Entry BackupRead(const char* id, const char* label = "7", const char* host = "bench-1") {
    Entry e = Line(id, Exchange::Read, label, host);
    e.backup = "/backups/20261223-223613-7.dat";
    return e;
}

// ---- FindLine ----

const std::vector<Entry> kIds = {
    Line("0b1e6a3c-5d2f-4e4e-9a7b-1c2d3e4f5a6b", Exchange::Read),
    Line("0b1e6a3c-9999-4e4e-9a7b-1c2d3e4f5a6b", Exchange::Program),
    Line("7f00aa11-0000-4000-8000-000000000001", Exchange::Verify),
    Line("L00112233445566778", Exchange::Read),  // a line from before lines had ids
};

// The index, counted from 0 in kIds, is compared only for Found, and the count only for Ambiguous.
// The numbers in other rows are fillers that no check reads.
struct IdCase {
    const char* name;
    const char* id;
    LineSearch::End end;
    std::size_t index;
    std::size_t count;
};

class FindLineCases : public ::testing::TestWithParam<IdCase> {};

TEST_P(FindLineCases, NamesOneLineOrSaysWhyNot) {
    const IdCase& c = GetParam();
    const LineSearch found = FindLine(kIds, QString::fromLatin1(c.id));
    EXPECT_EQ(found.end, c.end);
    if (c.end == LineSearch::End::Found) {
        EXPECT_EQ(found.index, c.index);
    }
    // For example, "0b1e6a3c" begins the ids at 0 and 1, so the count is 2.
    if (c.end == LineSearch::End::Ambiguous) {
        EXPECT_EQ(found.count, c.count);
    }
}

// The rows stand on both sides of the shortest length accepted: "7f00aa1" begins just one id but
// has seven characters and is TooShort, while "12345678" has eight and gets as far as NotFound.
// The last row is a whole id with one character more, which must not match the id it begins with.
INSTANTIATE_TEST_SUITE_P(
    Ids, FindLineCases,
    ::testing::Values(IdCase{"WholeId", "7f00aa11-0000-4000-8000-000000000001",
                             LineSearch::End::Found, 2, 1},
                      IdCase{"EightCharacters", "7f00aa11", LineSearch::End::Found, 2, 1},
                      IdCase{"EitherCase", "7F00AA11-0000", LineSearch::End::Found, 2, 1},
                      IdCase{"LongerPrefixParts", "0b1e6a3c-9", LineSearch::End::Found, 1, 1},
                      IdCase{"OldLineId", "L0011223344", LineSearch::End::Found, 3, 1},
                      IdCase{"SevenCharacters", "7f00aa1", LineSearch::End::TooShort, 0, 0},
                      IdCase{"Empty", "", LineSearch::End::TooShort, 0, 0},
                      IdCase{"SharedPrefix", "0b1e6a3c", LineSearch::End::Ambiguous, 0, 2},
                      IdCase{"NoSuchLine", "12345678", LineSearch::End::NotFound, 0, 0},
                      IdCase{"LongerThanAnyId", "7f00aa11-0000-4000-8000-0000000000012",
                             LineSearch::End::NotFound, 0, 0}),
    test::RowName());

// ---- RunOfLine ----

// What a run is, by the ids of its lines ("-" for none).
QStringList Ids(const ProgrammingRun& run) {
    // A missing part becomes "-", which is no line's id in these tests, so a run compares as plain
    // text and a failure prints readably.
    const auto id = [](const Entry* e) { return e != nullptr ? e->id : QStringLiteral("-"); };
    return {id(run.backupRead), id(run.program), id(run.verify)};
}

TEST(RunOfLine, EachLineOfASafeProgrammingNamesTheSameRun) {
    // All five lines share station and bench, so only their kind, order and backup can keep
    // "earlier" and "later" out of the run.
    const std::vector<Entry> lines = {
        Line("earlier", Exchange::Verify),  BackupRead("read"),
        Line("program", Exchange::Program), Line("verify", Exchange::Verify),
        Line("later", Exchange::Read),
    };
    const QStringList run = {"read", "program", "verify"};
    // The run must come out the same from whichever of its lines is asked about: the read has to
    // look forward, the verify back and the programming both ways.
    EXPECT_EQ(Ids(RunOfLine(lines, 1)), run);
    EXPECT_EQ(Ids(RunOfLine(lines, 2)), run);
    EXPECT_EQ(Ids(RunOfLine(lines, 3)), run);
    EXPECT_EQ(Ids(RunOfLine(lines, 4)), QStringList({"-", "-", "-"}));  // a plain read
}

TEST(RunOfLine, LinesOfOtherStationsAndBenchesInBetweenAreNotPartOfIt) {
    const std::vector<Entry> lines = {
        BackupRead("read"),
        BackupRead("other-label", "8"),
        Line("other-bench", Exchange::Program, "7", "bench-2"),
        Line("program", Exchange::Program),
        Line("other-verify", Exchange::Verify, "8"),
        Line("verify", Exchange::Verify),
    };
    EXPECT_EQ(Ids(RunOfLine(lines, 3)), QStringList({"read", "program", "verify"}));
    EXPECT_EQ(Ids(RunOfLine(lines, 0)), QStringList({"read", "program", "verify"}));
    // The programming on bench-2 is of a station 7 too, but the read and verify around it are
    // bench-1's, so it stands alone.
    EXPECT_EQ(Ids(RunOfLine(lines, 2)), QStringList({"-", "other-bench", "-"}));
}

TEST(RunOfLine, AProgrammingWithoutBackupOrVerifyHasOnlyWhatHappened) {
    const std::vector<Entry> noBackup = {
        Line("plain-read", Exchange::Read),  // a read that kept no backup is none
        Line("program", Exchange::Program),
        Line("program-again", Exchange::Program),
    };
    // The next line of the station is another programming, not a verify, so the first one ends
    // without a verify.
    EXPECT_EQ(Ids(RunOfLine(noBackup, 1)), QStringList({"-", "program", "-"}));
    EXPECT_EQ(Ids(RunOfLine(noBackup, 0)), QStringList({"-", "-", "-"}));
    // A verify whose programming is not the line before it belongs to none.
    const std::vector<Entry> strayVerify = {BackupRead("read"), Line("verify", Exchange::Verify)};
    EXPECT_EQ(Ids(RunOfLine(strayVerify, 1)), QStringList({"-", "-", "-"}));
    // A read with a backup is no run by itself: no programming follows it here.
    EXPECT_EQ(Ids(RunOfLine(strayVerify, 0)), QStringList({"-", "-", "-"}));
    // Index 2 equals the number of lines, and the answer is an empty run.
    EXPECT_EQ(Ids(RunOfLine(strayVerify, 2)), QStringList({"-", "-", "-"}));  // past the end
}

// ---- ImageIntact ----

TEST(ImageIntact, HoldsOnlyForALineWhoseImageHasTheHashItRecords) {
    TParamImage image;
    image.bytes.fill(0x21);
    Entry written = Line("a", Exchange::Program);
    written.image = image;
    // No hash is set by hand: the one checked below comes from the trip through EntryToJson and
    // EntryFromJson.
    const QByteArray json = QJsonDocument(EntryToJson(written)).toJson(QJsonDocument::Compact);

    const Entry read = *EntryFromJson(QJsonDocument::fromJson(json).object());
    EXPECT_TRUE(ImageIntact(read));
    Entry changed = read;
    // One byte goes from 0x21 to 0x22 while the recorded hash stays, so the two no longer agree.
    changed.image->bytes[15] = 0x22;
    EXPECT_FALSE(ImageIntact(changed));
    Entry upper = read;
    // The hash is hexadecimal text, so capitals spell the same value.
    upper.recordedSha256 = upper.recordedSha256.toUpper();
    EXPECT_TRUE(ImageIntact(upper));
    Entry noHash = read;
    // Without a recorded hash there is nothing to hold the image against, and that counts as not
    // intact.
    noHash.recordedSha256.clear();
    EXPECT_FALSE(ImageIntact(noHash));
    Entry noImage = read;
    noImage.image.reset();
    EXPECT_FALSE(ImageIntact(noImage));
}

}  // namespace
}  // namespace de4::journal

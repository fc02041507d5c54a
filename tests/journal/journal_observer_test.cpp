// The journal as the observer of the commands' exchanges: each exchange a line, stamped
// with the time it began, its outcome in the journal's words; what a station held kept in
// the backups folder under that time; and the outcome texts old journals hold.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <thread>

#include "commands/LinkMessages.h"
#include "journal/FleetHistory.h"
#include "journal/JournalObserver.h"
#include "journal/LinkOutcome.h"
#include "sheet/SheetTesting.h"
#include "support/UserWords.h"

namespace de4::journal {
namespace {

// Tests how exchanges with a station turn into journal lines, backups and a fleet's history. A
// table first pins the step from a link result to an outcome, to its text and back, and a smaller
// test covers texts found in older lines. The fixture then drives a JournalObserver over a real
// journal in a temporary folder: ExchangeBegins comes first, KeepBackup may follow, and
// ExchangeDone writes the line. Most results are read back as plain JSON, so the assertions check
// the stored keys. The last test gives such lines to ReadFleetHistory.
struct OutcomeRow {
    const char* name;
    std::optional<LinkFailure> failure;
    const char* text;  // as the journal file holds it
};

class OutcomeTexts : public ::testing::TestWithParam<OutcomeRow> {};

TEST_P(OutcomeTexts, AreTheJournalsOwnAndReadBack) {
    const OutcomeRow& row = GetParam();
    // An empty failure in the row stands for an exchange that succeeded, so one table covers both
    // ways of building a result.
    const LinkResult result = row.failure ? LinkResult::Fail(*row.failure) : LinkResult::Ok();
    const Outcome outcome = OutcomeOf(result);
    EXPECT_EQ(OutcomeText(outcome).toStdString(), row.text);
    // The way back ends at the outcome, not at the link failure. NoEcho and BytesRefused both
    // become "station-unavailable", so the text alone cannot tell which of them it was.
    EXPECT_EQ(OutcomeFromText(QString::fromLatin1(row.text)), outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, OutcomeTexts,
    ::testing::Values(OutcomeRow{"Ok", std::nullopt, "ok"},
                      OutcomeRow{"OpenFailed", LinkFailure::OpenFailed, "port-not-opened"},
                      OutcomeRow{"NoEcho", LinkFailure::NoEcho, "station-unavailable"},
                      OutcomeRow{"WrongEcho", LinkFailure::WrongEcho, "wrong-acknowledge"},
                      OutcomeRow{"NoBlockA", LinkFailure::NoBlockA, "no-block-a"},
                      OutcomeRow{"NoBlockB", LinkFailure::NoBlockB, "no-block-b"},
                      OutcomeRow{"BadChecksum", LinkFailure::BadChecksum, "bad-checksum"},
                      OutcomeRow{"BytesRefused", LinkFailure::BytesRefused, "station-unavailable"},
                      OutcomeRow{"Cancelled", LinkFailure::Cancelled, "cancelled"},
                      OutcomeRow{"Busy", LinkFailure::Busy, "link-failed"}),
    test::RowName());

// Only the outcome varies between calls. The time and the exchange stay valid, so when
// EntryFromJson refuses such a line the outcome is the reason.
QJsonObject LineWithOutcome(const QString& outcome) {
    return {{"time", "2026-03-14T09:00:00.000+02:00"}, {"exchange", "read"}, {"outcome", outcome}};
}

TEST(OutcomeTexts, OfOlderJournalsReadAndUnknownOnesMakeNoLine) {
    const std::optional<Entry> older = EntryFromJson(LineWithOutcome("read-failed"));
    ASSERT_TRUE(older.has_value()) << "a missing block, before block A and B were told apart";
    EXPECT_EQ(older->outcome, Outcome::ReadFailed);
    EXPECT_FALSE(older->Succeeded());
    // None of the link failures in the table above gives "read-failed", yet it must be written
    // back unchanged, or copying an old line would alter what it says.
    EXPECT_EQ(EntryToJson(*older).value("outcome").toString(), "read-failed");
    // An unknown, an empty and an absent outcome each make the whole line unreadable. None of them
    // falls back to a default outcome, which could pass for a real result.
    EXPECT_FALSE(EntryFromJson(LineWithOutcome("exploded")).has_value());
    EXPECT_FALSE(EntryFromJson(LineWithOutcome("")).has_value());
    EXPECT_FALSE(EntryFromJson({{"time", "2026-03-14T09:00:00.000+02:00"}, {"exchange", "read"}})
                     .has_value());
}

class Observer : public ::testing::Test {
  protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // A file that cannot be opened gives no lines, which lets a test assert that nothing has been
    // written yet. The empty piece after the last newline is dropped. A line that is not valid
    // JSON still counts, as an empty object.
    std::vector<QJsonObject> Lines() const {
        std::vector<QJsonObject> lines;
        QFile file(Path("journal.jsonl"));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (!line.isEmpty()) {
                    lines.push_back(QJsonDocument::fromJson(line).object());
                }
            }
        }
        return lines;
    }

    QTemporaryDir dir_;
    QStringList warnings_;
    // Declared after dir_ and warnings_ because members are built in order: Path() needs the
    // folder here, and the callback writes into warnings_ through this.
    Journal journal_{Path("journal.jsonl"), [this](const QString& w) { warnings_ << w; }};
    // The values are matched to the members by position. The fifth, the port, is left empty, while
    // the device and the serial after it are looked for in the lines.
    Context context_{"de4tool", "1.0.0", "olena", "bench", {}, "/dev/ttyUSB0", "A50285BI"};
};

TEST_F(Observer, KeepsTheBackupUnderTheReadsTimeAndWritesTheLineOnceItIsDone) {
    JournalObserver observer(journal_, context_);
    std::vector<Entry> told;
    observer.lineDone = [&](const Entry& e) { told.push_back(e); };
    TParamImage image;
    for (std::size_t i = 0; i < kImageSize; ++i) {
        // Neighbouring bytes differ, so a shifted or shortened image would show in the comparisons
        // below.
        image[i] = static_cast<std::uint8_t>(0x40 + i);
    }
    TParamFileRecord held;
    held.SetImage(image);
    held.SetBandByte(kBandByteHF);

    observer.ExchangeBegins(StationExchange::Read);
    // Backup names carry whole seconds, so the wait must be longer than one. A read begun at
    // 09:00:00.950 is kept at 09:00:02.050 or later, and a name made from the later time would be
    // seen to differ.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a read-out takes a while
    const BackupKept kept = observer.KeepBackup(held, "7");
    ASSERT_TRUE(kept.Succeeded()) << kept.error;
    EXPECT_TRUE(Lines().empty()) << "no line before the exchange is done";
    ExchangeLine line;
    line.exchange = StationExchange::Read;
    line.label = "7";
    // The path returned by KeepBackup reaches the line through this field, which is how the
    // journal entry points at the file.
    line.backup = kept.path;
    line.result = LinkResult::Fail(LinkFailure::BadChecksum);
    line.image = image;
    observer.ExchangeDone(line);

    // The expected name comes from the time in the line itself, so the test needs no clock of its
    // own. A time of 2026-03-14T09:26:53.589+02:00 gives 20260314-092653: the milliseconds are
    // dropped and the line's own offset is kept.
    const QString begun =
        QDateTime::fromString(Lines().at(0).value("time").toString(), Qt::ISODateWithMs)
            .toString("yyyyMMdd-HHmmss");
    EXPECT_EQ(QString::fromStdString(kept.path), Path("backups/" + begun + "-7.dat"))
        << "the backup is named by the time the read began";
    QFile backup(QString::fromStdString(kept.path));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), QByteArray(reinterpret_cast<const char*>(held.bytes.data()),
                                           static_cast<qsizetype>(kRecordSize)));

    const std::vector<QJsonObject> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    const QJsonObject& o = lines[0];
    EXPECT_EQ(o.value("exchange").toString(), "read");
    EXPECT_EQ(o.value("label").toString(), "7");
    EXPECT_EQ(o.value("backup").toString(), QString::fromStdString(kept.path));
    EXPECT_EQ(o.value("outcome").toString(), "bad-checksum");
    EXPECT_EQ(o.value("message").toString().toStdString(), test::kBadChecksum);
    EXPECT_EQ(o.value("image").toString(), ImageHex(image));
    EXPECT_EQ(o.value("device").toString(), "/dev/ttyUSB0");
    EXPECT_EQ(o.value("serial").toString(), "A50285BI");
    EXPECT_FALSE(o.value("id").toString().isEmpty());
    // The file and the comparison were never set on this exchange, so their keys have to be
    // absent, not present with an empty or false value.
    EXPECT_FALSE(o.contains("file"));
    EXPECT_FALSE(o.contains("matches"));
    ASSERT_EQ(told.size(), 1u);
    // The entry passed to lineDone carries the same id as the stored line, so a listener can find
    // that line again.
    EXPECT_EQ(told[0].id, o.value("id").toString());
    EXPECT_EQ(told[0].outcome, Outcome::BadChecksum);
    EXPECT_TRUE(warnings_.isEmpty());
}

TEST_F(Observer, EachExchangeIsALineOfItsOwnWithWhatItCompared) {
    JournalObserver observer(journal_, context_);
    for (const StationExchange exchange : {StationExchange::Program, StationExchange::Verify}) {
        observer.ExchangeBegins(exchange);
        ExchangeLine line;
        line.exchange = exchange;
        line.file = Path("s7.dat").toStdString();
        line.image = TParamImage{};
        // Only the verify exchange carries a comparison; the program line goes out without one.
        if (exchange == StationExchange::Verify) {
            line.matches = false;
            line.differs = {"squelch", "ChecksumB"};
        }
        observer.ExchangeDone(line);
    }
    const std::vector<QJsonObject> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value("exchange").toString(), "program");
    EXPECT_EQ(lines[1].value("exchange").toString(), "verify");
    EXPECT_NE(lines[0].value("id"), lines[1].value("id"));
    for (const QJsonObject& o : lines) {
        EXPECT_EQ(o.value("file").toString(), Path("s7.dat"));
        // No result was set on either line, so a fresh ExchangeLine counts as a success. The
        // verify line is "ok" as well, although its images differ: the outcome tells of the
        // exchange, and "matches" of the comparison.
        EXPECT_EQ(o.value("outcome").toString(), "ok");
        EXPECT_FALSE(o.contains("message"));
    }
    // Compared as a JSON value because toBool() would also give false for a missing key.
    EXPECT_EQ(lines[1].value("matches"), QJsonValue(false));
    EXPECT_EQ(lines[1].value("differs").toVariant().toStringList(),
              QStringList({"squelch", "ChecksumB"}));
}

TEST_F(Observer, AContextLearntMeanwhileIsAskedForOnceWhenTheFirstLineIsMade) {
    int asked = 0;
    // Here the context is a function, not a value. The count shows when it is called: 0 before the
    // first line, 1 before the second and still 1 at the end, so the first answer serves both
    // lines.
    JournalObserver observer(journal_, [&] {
        ++asked;
        return context_;
    });
    for (const StationExchange exchange : {StationExchange::Read, StationExchange::Program}) {
        observer.ExchangeBegins(exchange);
        EXPECT_EQ(asked, exchange == StationExchange::Read ? 0 : 1) << "asked only for a line";
        ExchangeLine line;
        line.exchange = exchange;
        observer.ExchangeDone(line);
    }
    EXPECT_EQ(asked, 1);
    const std::vector<QJsonObject> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const QJsonObject& o : lines) {
        EXPECT_EQ(o.value("user").toString(), "olena");
        EXPECT_EQ(o.value("device").toString(), "/dev/ttyUSB0");
        EXPECT_EQ(o.value("serial").toString(), "A50285BI");
    }
}

TEST_F(Observer, ABackupThatCannotBeKeptSaysWhy) {
    QFile blocker(Path("backups"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder would be
    blocker.close();
    JournalObserver observer(journal_, context_);
    observer.ExchangeBegins(StationExchange::Read);
    const BackupKept kept = observer.KeepBackup(TParamFileRecord{}, "7");
    EXPECT_FALSE(kept.Succeeded());
    // A failed backup leaves the path empty, so no caller can record a file that was not written.
    EXPECT_EQ(kept.path, "");
    EXPECT_NE(kept.error.find("the backups folder"), std::string::npos) << kept.error;
}

}  // namespace
// What a fleet run learns from the journal before it starts: which label stands verified
// with which image, and whose image a station presented again holds.
TEST_F(Observer, AFleetsHistoryIsWhatItsLinesShow) {
    JournalObserver observer(journal_, context_);
    TParamImage first;
    TParamImage second;
    first[0] = 1;
    second[0] = 2;
    // Runs one whole exchange, begin and done, and so adds exactly one line to the journal. An
    // empty matches means that nothing was compared.
    const auto exchange = [&](StationExchange kind, const char* label, const TParamImage& image,
                              std::optional<bool> matches) {
        observer.ExchangeBegins(kind);
        ExchangeLine line;
        line.exchange = kind;
        line.label = label;
        line.image = image;
        line.matches = matches;
        observer.ExchangeDone(line);
    };
    exchange(StationExchange::Program, "post-1", first, std::nullopt);
    exchange(StationExchange::Verify, "post-1", first, true);
    exchange(StationExchange::Program, "post-2", second, std::nullopt);
    // The station is labelled post-2 but the line holds the first image with a failed comparison.
    // It must count neither for the second image, nor for post-2 as a holder of the first.
    exchange(StationExchange::Verify, "post-2", first, false);

    const FleetHistory history = ReadFleetHistory(Path("journal.jsonl"));
    EXPECT_TRUE(history.error.isEmpty()) << history.error.toStdString();
    EXPECT_EQ(history.lines.size(), 4u);
    EXPECT_TRUE(history.labels.Verified("post-1", first));
    EXPECT_FALSE(history.labels.Verified("post-2", second)) << "its read-back did not match";
    // The label passed in is the one to leave out. The question is who else was verified with this
    // image, and post-1 is the one such label.
    const auto holder = history.labels.OtherLabelVerifiedWith(first, "post-2");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->label, "post-1");

    // A path that exists but cannot be read as a journal sets the error and leaves the labels
    // empty, so no station passes as verified.
    const FleetHistory unreadable = ReadFleetHistory(dir_.path());  // a folder
    EXPECT_FALSE(unreadable.error.isEmpty());
    EXPECT_FALSE(unreadable.labels.Verified("post-1", first));
}

}  // namespace de4::journal

// The read-out and the programming of the commands over the whole fake link: what goes over
// the wire, the lines the observer is told (each once its exchange is over, and saying what
// was done), the backups it is asked for, and how each run ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "commands/Commands.h"
#include "commands/CommandsTesting.h"
#include "commands/StationJobs.h"
#include "image/Codec.h"
#include "sheet/SheetTesting.h"
#include "support/FakeLinkBench.h"
#include "support/Matchers.h"
#include "support/SheetSnapshot.h"
#include "support/UserWords.h"

namespace de4 {
namespace {

using test::ExchangeLog;
using test::FakeLinkBench;
using test::MemoryFiles;
using test::SampleImage;
using Fault = test::FakeStation::Fault;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

// A fake link on which a test starts with the station holding one image while another is ready to
// send. ProgramStation and ReadStation run over the bench, and the log notes what they report, so
// wire, station memory and told lines can be checked against each other.
class StationJobs : public testing::Test {
  protected:
    void SetUp() override {
        bench.station.SetMemory(held);
        bench.link.com1Click();
    }

    // The bytes the tool sent, in order.
    Bytes Sent() const {
        // The device keeps adding to its list across runs. A test that checks the wire of a second
        // run has to clear it in between.
        Bytes bytes;
        for (const auto& s : bench.device.sent) {
            bytes.push_back(s.byte);
        }
        return bytes;
    }

    // The station misbehaves in the exchanges numbered in `faults` (from 1), and only there.
    void FaultIn(std::vector<std::pair<int, Fault>> faults) {
        // The hook outlives this call, so it holds its own copy of the list. It sets the fault
        // anew at the start of an exchange, and one that is not listed gets None, which clears the
        // fault before it. Assigning a new log drops this hook, so FaultIn has to be called again
        // after that.
        log.onBegin = [this, faults](StationExchange, int n) {
            Fault fault = Fault::None;
            for (const auto& [at, f] : faults) {
                fault = at == n ? f : fault;
            }
            bench.station.SetFault(fault);
        };
    }

    FakeLinkBench bench;
    ExchangeLog log;
    // The two images come from different seeds, so the station's memory tells whether a write took
    // place.
    const TParamImage held = SampleImage(3);   // what the station holds at first
    const TParamImage sent = SampleImage(40);  // what is programmed
};

// The wire of the window's design: 0x2A, 0xE8, block A, block B.
Bytes ProgrammingWire(const TParamImage& image) {
    // Two command bytes and then the whole image with both its sums, 32 bytes in all. The image
    // goes out in one run, with no command between the blocks.
    Bytes bytes = {CmdAttention, CmdWriteImage};
    for (const std::uint8_t byte : image.bytes) {
        bytes.push_back(byte);
    }
    return bytes;
}
// A complete read takes three bytes from the tool. A shorter run shows where the read stopped.
const Bytes kReadWire = {CmdAttention, CmdReadBlockA, CmdReadBlockB};

// The wires of exchanges one after the other.
Bytes Wire(std::initializer_list<Bytes> exchanges) {
    // Joining whole exchanges lets a test compare the complete traffic at once, so an extra or
    // missing byte between two exchanges is noticed too. An empty entry stands for an exchange
    // that was left out.
    Bytes bytes;
    for (const Bytes& exchange : exchanges) {
        for (const std::uint8_t byte : exchange) {
            bytes.push_back(byte);
        }
    }
    return bytes;
}

TEST_F(StationJobs, SafeProgrammingKeepsWhatWasHeldWritesVerifiesAndTellsEachLineAfterIt) {
    ProgramOptions options;
    options.label = "7";
    options.file = "/sheets/s7.dat";
    options.backupBand = kBandByteHF;
    const ProgramOutcome outcome = ProgramStation(bench.link, log, sent, options);

    EXPECT_EQ(outcome.end, ProgramEnd::Done);
    EXPECT_TRUE(outcome.Programmed());
    EXPECT_THAT(bench.station.Memory(), test::SameImage(sent));
    // The default run is a read, a write and a second read: 3 + 32 + 3 = 38 bytes.
    EXPECT_EQ(Sent(), Wire({kReadWire, ProgrammingWire(sent), kReadWire}));
    EXPECT_EQ(bench.host.Texts(),
              Names({std::string(test::kReadDone), std::string(test::kProgrammingDone),
                     std::string(test::kReadDone)}));

    // The backup falls between the begin and the done of the read. It has to, because the line
    // told at the end carries the backup's path.
    EXPECT_EQ(log.events, Names({"begin read", "backup", "done read", "begin program",
                                 "done program", "begin verify", "done verify"}));
    ASSERT_EQ(log.backups.size(), 1u);
    EXPECT_THAT(log.backups[0].Image(), test::SameImage(held));
    // The station's image has no band, so the band in the backup record comes from the options.
    EXPECT_EQ(log.backups[0].BandByte(), kBandByteHF);
    EXPECT_EQ(log.backupLabels, Names{"7"});
    // The name is made of the label and a count. An empty label gives backups/-1.dat, the form
    // other tests here expect.
    EXPECT_EQ(outcome.backup.path, "backups/7-1.dat");

    ASSERT_EQ(log.lines.size(), 3u);
    const ExchangeLine& read = log.lines[0];
    EXPECT_EQ(read.backup, "backups/7-1.dat");
    EXPECT_EQ(read.file, "") << "the read before names no sheet";
    EXPECT_EQ(read.image, held);
    const ExchangeLine& programmed = log.lines[1];
    EXPECT_EQ(programmed.file, "/sheets/s7.dat");
    EXPECT_EQ(programmed.image, sent);
    // Only the read-back has something to compare with, so for a programming the answer stays
    // unset and is not false.
    EXPECT_FALSE(programmed.matches.has_value());
    const ExchangeLine& verify = log.lines[2];
    EXPECT_EQ(verify.file, "/sheets/s7.dat");
    EXPECT_EQ(verify.image, sent);
    EXPECT_EQ(verify.matches, true);
    EXPECT_TRUE(verify.differs.empty());
    for (const ExchangeLine& line : log.lines) {
        EXPECT_EQ(line.label, "7");
        EXPECT_TRUE(line.result.Succeeded());
    }
}

// How a safe programming ends when the station or the backup fails at one step.
struct EndRow {
    // The exchange numbers count from the start of the run, with the read before writing as 1.
    // Leaving that read out would shift them, so these rows keep it.
    const char* name;
    std::vector<std::pair<int, Fault>> faults;  // by exchange: 1 the read first, 2 the
                                                // programming, 3 the read-back
    bool force;
    bool refuseBackup;
    ProgramEnd end;
    // Empty where the link itself did not fail. A refused backup ends the run early and still
    // leaves this empty, so the end has to be looked at as well.
    std::optional<LinkFailure> failure;  // outcome.result
    Names lines;                         // the exchanges told
    bool backupAsked;
    bool written;  // the station holds what was sent
};

// StationJobs is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class SafeProgrammingEnds : public StationJobs, public testing::WithParamInterface<EndRow> {};

TEST_P(SafeProgrammingEnds, AtTheStepThatFailedAndSaySo) {
    const EndRow& row = GetParam();
    FaultIn(row.faults);
    // The text doubles as the switch: an empty one lets the backup through, and another makes the
    // log refuse it.
    log.refuseBackup = row.refuseBackup ? "the backups folder cannot be created" : "";
    ProgramOptions options;
    options.force = row.force;
    const ProgramOutcome outcome = ProgramStation(bench.link, log, sent, options);

    EXPECT_EQ(outcome.end, row.end);
    EXPECT_EQ(outcome.result.failure, row.failure);
    EXPECT_EQ(log.Exchanges(), row.lines);
    EXPECT_EQ(log.backups.size(), row.backupAsked ? 1u : 0u);
    EXPECT_EQ(bench.station.Memory() == sent, row.written);
    // In these rows Programmed() agrees with the station's memory. It also holds when the
    // read-back fails, since by then the image has gone out.
    EXPECT_EQ(outcome.Programmed(), row.written);
    ASSERT_FALSE(log.lines.empty());
    // The read's line names a backup only if one was really kept. A backup that was asked for and
    // refused leaves the path empty, as does a read that brought nothing.
    EXPECT_EQ(log.lines[0].backup, row.backupAsked && !row.refuseBackup ? "backups/-1.dat" : "");
    for (std::size_t i = 0; i < log.lines.size(); ++i) {
        // The run tells its lines in the order of its exchanges, so line i belongs to exchange i +
        // 1. A line may report a failure only where the fault was set; the read before a refused
        // backup still counts as a success.
        const auto fault = std::find_if(row.faults.begin(), row.faults.end(), [&](const auto& f) {
            return f.first == static_cast<int>(i) + 1;
        });
        EXPECT_EQ(log.lines[i].result.Succeeded(), fault == row.faults.end()) << "line " << i;
    }
}

// A read with wrong checksums still delivers its bytes, so a backup is asked for; a silent station
// delivers none. Force carries the run past either failed read, but not past a refused backup.
// WrongEcho in exchange 2 leaves the old memory in place, while BadChecksum in exchange 3 comes
// after the write, so the new image is there although the run did not end well.
INSTANTIATE_TEST_SUITE_P(Steps, SafeProgrammingEnds,
                         testing::Values(EndRow{"SilentFirst",
                                                {{1, Fault::Silent}},
                                                false,
                                                false,
                                                ProgramEnd::ReadFirstFailed,
                                                LinkFailure::NoEcho,
                                                {"read"},
                                                false,
                                                false},
                                         EndRow{"NeverWrittenMemoryFirst",
                                                {{1, Fault::BadChecksum}},
                                                false,
                                                false,
                                                ProgramEnd::ReadFirstFailed,
                                                LinkFailure::BadChecksum,
                                                {"read"},
                                                true,
                                                false},
                                         EndRow{"NeverWrittenMemoryForced",
                                                {{1, Fault::BadChecksum}},
                                                true,
                                                false,
                                                ProgramEnd::Done,
                                                std::nullopt,
                                                {"read", "program", "verify"},
                                                true,
                                                true},
                                         EndRow{"SilentFirstForced",
                                                {{1, Fault::Silent}},
                                                true,
                                                false,
                                                ProgramEnd::Done,
                                                std::nullopt,
                                                {"read", "program", "verify"},
                                                false,
                                                true},
                                         EndRow{"BackupRefused",
                                                {},
                                                false,
                                                true,
                                                ProgramEnd::BackupFailed,
                                                std::nullopt,
                                                {"read"},
                                                true,
                                                false},
                                         EndRow{"BackupRefusedEvenForced",
                                                {},
                                                true,
                                                true,
                                                ProgramEnd::BackupFailed,
                                                std::nullopt,
                                                {"read"},
                                                true,
                                                false},
                                         EndRow{"WrongEchoWhileProgramming",
                                                {{2, Fault::WrongEcho}},
                                                false,
                                                false,
                                                ProgramEnd::ProgramFailed,
                                                LinkFailure::WrongEcho,
                                                {"read", "program"},
                                                true,
                                                false},
                                         EndRow{"BadChecksumOnTheReadBack",
                                                {{3, Fault::BadChecksum}},
                                                false,
                                                false,
                                                ProgramEnd::VerifyReadFailed,
                                                LinkFailure::BadChecksum,
                                                {"read", "program", "verify"},
                                                true,
                                                true}),
                         test::RowName());

// A memory never written reads whole with wrong checksums: what came is kept, and the
// question says whether to write. It is asked for that read alone, once its line is told.
TEST_F(StationJobs, AReadWithWrongChecksumsWritesOnlyWhenTheQuestionSaysSo) {
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "answered yes" : "answered no");
        // The new log also restarts the count of exchanges and drops the hook, so FaultIn must
        // follow it. The station and the sent bytes are reset too, because the round answered yes
        // has written a new image.
        log = {};
        bench.station.SetMemory(held);
        bench.device.sent.clear();
        FaultIn({{1, Fault::BadChecksum}});
        std::vector<std::string> asked;
        ProgramOptions options;
        // The question receives the read and the backup already made of it, so that whoever
        // answers can be told where the old bytes are kept.
        options.despiteBadChecksums = [&](const ReadOutcome& before, const BackupKept& backup) {
            EXPECT_TRUE(before.BadChecksums());
            EXPECT_EQ(log.events, Names({"begin read", "backup", "done read"}));
            asked.push_back(backup.path);
            return answer;
        };
        const ProgramOutcome outcome = ProgramStation(bench.link, log, sent, options);

        EXPECT_EQ(asked, Names{"backups/-1.dat"});
        ASSERT_EQ(log.backups.size(), 1u);
        // The backup holds the same bytes as the line, wrong sum included. Correcting the sum here
        // would hide what the station really held.
        EXPECT_EQ(log.backups[0].Image(), log.lines[0].image) << "kept as it came";
        EXPECT_EQ(outcome.end, answer ? ProgramEnd::Done : ProgramEnd::Withheld);
        EXPECT_EQ(log.Exchanges(), answer ? Names({"read", "program", "verify"}) : Names{"read"});
        // Answering no leaves a single read on the wire. Answering yes continues with the usual
        // write and read-back.
        EXPECT_EQ(Sent(), answer ? Wire({kReadWire, ProgrammingWire(sent), kReadWire}) : kReadWire);
        EXPECT_THAT(bench.station.Memory(), test::SameImage(answer ? sent : held));
    }

    // Another failure, or a read that went well, asks nothing.
    for (const Fault fault : {Fault::Silent, Fault::None}) {
        log = {};
        FaultIn({{1, fault}});
        bool asked = false;
        ProgramOptions options;
        // The answer would be yes, so a silent station that was wrongly asked about would be
        // written to. The run must end before that, with the question not put.
        options.despiteBadChecksums = [&](const ReadOutcome&, const BackupKept&) {
            asked = true;
            return true;
        };
        const ProgramOutcome outcome = ProgramStation(bench.link, log, sent, options);
        EXPECT_FALSE(asked);
        EXPECT_EQ(outcome.end,
                  fault == Fault::None ? ProgramEnd::Done : ProgramEnd::ReadFirstFailed);
    }
}

// Escape during the read before writing: nothing is written, even where a failed read
// would be written over (--force).
TEST_F(StationJobs, AReadCancelledBeforeWritingNeverGoesOnToWrite) {
    // The cancel is raised while block A is awaited, when the attention byte and the first read
    // command are already out. That is why two bytes are expected on the wire below.
    bench.host.onProgress = [this](const LinkStep& step) {
        if (step.kind == LinkStep::Kind::WaitingForBlockA) {
            bench.host.cancelAsked = true;
        }
    };
    // The request is withdrawn as soon as the read's line is told. If the run went on to write, no
    // leftover cancel would stop it, so the checks below would notice.
    log.onDone = [this](const ExchangeLine&) { bench.host.cancelAsked = false; };
    ProgramOptions options;
    // Force and a question that answers yes are the two ways past a failed read. Both are set, to
    // show that a cancelled read is stopped by neither.
    options.force = true;
    options.despiteBadChecksums = [](const ReadOutcome&, const BackupKept&) { return true; };
    const ProgramOutcome outcome = ProgramStation(bench.link, log, sent, options);

    EXPECT_EQ(outcome.end, ProgramEnd::ReadFirstFailed);
    EXPECT_EQ(outcome.result.failure, LinkFailure::Cancelled);
    EXPECT_FALSE(outcome.Programmed());
    EXPECT_EQ(log.Exchanges(), Names{"read"});
    EXPECT_EQ(Sent(), Bytes({CmdAttention, CmdReadBlockA}));
    EXPECT_THAT(bench.station.Memory(), test::SameImage(held));
}

TEST_F(StationJobs, AStationThatKeepsItsMemoryIsNamedByTheFieldsThatDiffer) {
    // With this fault the image is accepted but the old memory stays, so just the read-back can
    // tell that the write had no effect.
    bench.station.SetFault(Fault::NoStore);
    TParamImage other = held;
    other[15] = 6;  // the squelch
    other[kOffsetChecksumB] = ComputeChecksumB(other);
    const ProgramOutcome outcome = ProgramStation(bench.link, log, other, {});

    EXPECT_EQ(outcome.end, ProgramEnd::VerifyDiffers);
    // The three answers differ on purpose: the exchanges went well, the image was sent, and yet
    // the end is VerifyDiffers. A caller that looks at the result alone would miss the mismatch.
    EXPECT_TRUE(outcome.result.Succeeded());
    EXPECT_TRUE(outcome.Programmed()) << "the image went out whole";
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[2].matches, false);
    EXPECT_EQ(log.lines[2].differs, Names{"squelch"});
    // The line of the read-back carries what the station returned, not what was sent. On a
    // mismatch that is the old image.
    EXPECT_EQ(log.lines[2].image, held);
    EXPECT_EQ(DifferingNames(outcome.differences), Names{"squelch"});
}

// Rows with at least one of the two extra reads switched off, and the exchanges that remain. The
// run with both reads is covered by the safe programming test.
struct OptionsRow {
    const char* name;
    bool readFirst;
    bool verify;
    Names lines;
};

class ProgrammingOptions : public StationJobs, public testing::WithParamInterface<OptionsRow> {};

TEST_P(ProgrammingOptions, LeaveOutTheReadBeforeOrAfter) {
    const OptionsRow& row = GetParam();
    ProgramOptions options;
    options.readFirst = row.readFirst;
    options.verify = row.verify;
    const ProgramOutcome outcome = ProgramStation(bench.link, log, sent, options);

    EXPECT_EQ(outcome.end, ProgramEnd::Done);
    EXPECT_EQ(log.Exchanges(), row.lines);
    // The backup is made from the read before writing, so leaving that read out leaves out the
    // backup as well.
    EXPECT_EQ(log.backups.size(), row.readFirst ? 1u : 0u);
    // A read that was not made is an empty optional, so before and after must be tested before
    // use.
    EXPECT_EQ(outcome.before.has_value(), row.readFirst);
    EXPECT_EQ(outcome.after.has_value(), row.verify);
    // Both branches need the same type, hence the explicit empty Bytes for an exchange that is
    // skipped.
    EXPECT_EQ(Sent(), Wire({row.readFirst ? kReadWire : Bytes{}, ProgrammingWire(sent),
                            row.verify ? kReadWire : Bytes{}}));
}

INSTANTIATE_TEST_SUITE_P(Options, ProgrammingOptions,
                         testing::Values(OptionsRow{"NoVerify", true, false, {"read", "program"}},
                                         OptionsRow{
                                             "NoReadFirst", false, true, {"program", "verify"}},
                                         OptionsRow{"Bare", false, false, {"program"}}),
                         test::RowName());

// Bare drops both reads, so what was in the station is neither kept nor checked afterwards. What
// goes out is the 32 bytes of one programming.
TEST_F(StationJobs, BareIsTheWindowsDesignedSequence) {
    const ProgramOptions bare = ProgramOptions::Bare();
    EXPECT_FALSE(bare.readFirst);
    EXPECT_FALSE(bare.verify);
    EXPECT_FALSE(bare.force);
    ParamSheet sheet;
    sheet.FormCreate();
    sheet.StringGrid2.SetCells(1, kRowSquelch, "9");  // out of 0..7: wiped before it is built
    const ProgramOutcome outcome = ProgramSheet(bench.link, log, sheet, bare);
    EXPECT_EQ(outcome.end, ProgramEnd::Done);
    // ProgramSheet changes the caller's sheet: the range check empties the cell before the image
    // is built. The image is therefore compared with one built from the sheet as it is now, after
    // the wipe.
    EXPECT_EQ(sheet.StringGrid2.Cells(1, kRowSquelch), "");
    EXPECT_THAT(outcome.image, test::SameImage(BuildImage(sheet)));
    EXPECT_EQ(Sent(), ProgrammingWire(outcome.image));
    EXPECT_EQ(log.Exchanges(), Names{"program"});
    EXPECT_EQ(bench.host.Texts(), Names{std::string(test::kProgrammingDone)});
}

TEST_F(StationJobs, AnExtraBackupIsSavedBeforeWritingAndAFailedOneWritesNothing) {
    MemoryFiles files;
    ProgramOptions options;
    // The extra backup goes through this file layer under the caller's own name. It comes on top
    // of the observer's backup and does not replace it.
    options.files = &files;
    options.extraBackup = "old.dat";
    options.backupBand = kBandByteHF;
    EXPECT_EQ(ProgramStation(bench.link, log, sent, options).end, ProgramEnd::Done);
    // The expected file is the held image followed by the band byte from the options, the same 31
    // bytes that a saved sheet has.
    TParamFileRecord record;
    record.SetImage(held);
    record.SetBandByte(kBandByteHF);
    EXPECT_EQ(files.files["old.dat"], Bytes(record.bytes.begin(), record.bytes.end()));

    // The first run has overwritten the memory and filled the sent list, so both are reset before
    // the refused run.
    bench.station.SetMemory(held);
    bench.device.sent.clear();
    // Only the file layer refuses here. The observer's own backup still succeeds, so the run
    // reports BackupFailed with one good copy and one failed one, and the write must not start.
    files.refuse = FileResult::Fail(FileFailure::DiskFull);
    const ProgramOutcome refused = ProgramStation(bench.link, log, sent, options);
    EXPECT_EQ(refused.end, ProgramEnd::BackupFailed);
    EXPECT_EQ(refused.extraBackup.failure, FileFailure::DiskFull);
    EXPECT_TRUE(refused.backup.Succeeded()) << "the backups folder's copy was kept";
    EXPECT_EQ(Sent(), kReadWire) << "nothing was written";
    EXPECT_THAT(bench.station.Memory(), test::SameImage(held));
}

TEST_F(StationJobs, TheCallerMayWithholdTheWriteOnceItKnowsWhatTheStationHeld) {
    // Filled from inside the callback, so an empty value afterwards would mean that the caller was
    // not asked at all.
    std::optional<TParamImage> seen;
    const ProgramOutcome outcome =
        ProgramStation(bench.link, log, sent, {}, [&](const ReadOutcome& before) {
            seen = before.received;
            EXPECT_EQ(log.events, Names({"begin read", "backup", "done read"}))
                << "asked once the read's line is told";
            // Saying no here ends the run as Withheld, the same end as a no to the question about
            // wrong checksums. The backup has been made by then and stays.
            return false;
        });
    EXPECT_EQ(seen, held);
    EXPECT_EQ(outcome.end, ProgramEnd::Withheld);
    EXPECT_FALSE(outcome.Programmed());
    EXPECT_EQ(log.Exchanges(), Names{"read"});
    EXPECT_EQ(Sent(), kReadWire);

    log = {};
    EXPECT_EQ(
        ProgramStation(bench.link, log, sent, {}, [](const ReadOutcome&) { return true; }).end,
        ProgramEnd::Done);
    EXPECT_THAT(bench.station.Memory(), test::SameImage(sent));
}

TEST_F(StationJobs, ARunAskedForDuringAnExchangeIsBusyAndToldNothing) {
    ParamSheet sheet;
    sheet.FormCreate();
    sheet.StringGrid2.SetCells(1, kRowSquelch, "9");
    bool tried = false;
    // The host's message pump runs in the middle of an exchange, which is where a second command
    // could come in from the user interface.
    bench.host.onProcessMessages = [&] {
        if (tried) {
            return;
        }
        // Set before the nested calls, because the pump can run many times in one exchange and the
        // attempts should be made once.
        tried = true;
        // The refusal has to come before a run does anything else. ProgramSheet would otherwise
        // empty the 9 in the caller's sheet, which the last check of this test would notice.
        EXPECT_EQ(ProgramSheet(bench.link, log, sheet, {}).end, ProgramEnd::Busy);
        EXPECT_EQ(ProgramStation(bench.link, log, sent, {}).end, ProgramEnd::Busy);
        EXPECT_EQ(ReadStation(bench.link, log).result.failure, LinkFailure::Busy);
        EXPECT_EQ(ReadStationOntoSheet(bench.link, log, sheet).result.failure, LinkFailure::Busy);
    };
    TParamImage image;
    // The outer read is made on the link directly, not through the jobs, so it tells the log
    // nothing. Whatever the log held could only come from the refused runs, and it must be empty.
    ASSERT_TRUE(bench.link.ReadImage(image));
    EXPECT_TRUE(tried);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(sheet.StringGrid2.Cells(1, kRowSquelch), "9");
}

// ---- The read-out. ----

TEST_F(StationJobs, AReadOutSavedToAFileNamesItInItsLineOnlyOnceSaved) {
    MemoryFiles files;
    // The path to write and the name for the line are given separately: the file goes to out.dat,
    // while the line shows the longer name. The band is supplied here because the station's image
    // has none.
    const ReadSave save{files, "out.dat", Band::HF, "/srv/bench/out.dat"};
    ReadOutcome read = ReadStation(bench.link, log, {"7", &save});
    EXPECT_TRUE(read.Succeeded());
    EXPECT_EQ(read.received, held);
    EXPECT_EQ(files.files["out.dat"], [&] {
        const TParamFileRecord record = RecordOfImage(held, Band::HF);
        return Bytes(record.bytes.begin(), record.bytes.end());
    }());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].file, "/srv/bench/out.dat");
    EXPECT_EQ(log.lines[0].label, "7");
    EXPECT_EQ(log.lines[0].image, held);

    files.refuse = FileResult::Fail(FileFailure::AccessDenied);
    read = ReadStation(bench.link, log, {"7", &save});
    EXPECT_TRUE(read.Succeeded()) << "the read itself went well";
    // Reading and saving are reported apart. The read succeeds and its bytes are kept, so a caller
    // has to look at saved as well before it says that a file was written.
    EXPECT_EQ(read.saved.failure, FileFailure::AccessDenied);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1].file, "");
    EXPECT_EQ(log.lines[1].image, held);
}

struct ReadRow {
    const char* name;
    Fault fault;
    LinkFailure failure;
    // True for a read that arrived whole but whose sum is wrong. A read that broke off part way
    // keeps nothing, not even the block it may have received.
    bool bytesKept;  // the line and the outcome hold what came
};

class FailedReadOut : public StationJobs, public testing::WithParamInterface<ReadRow> {};

TEST_P(FailedReadOut, SavesNothingLeavesTheSheetAndTellsWhatCame) {
    bench.station.SetFault(GetParam().fault);
    MemoryFiles files;
    const ReadSave save{files, "out.dat", Band::VHF, "/srv/bench/out.dat"};
    const ReadOutcome read = ReadStation(bench.link, log, {{}, &save});
    EXPECT_EQ(read.result.failure, GetParam().failure);
    // Even bytes that came whole are not saved when their sum is wrong, so the output file is not
    // created by any of these failures.
    EXPECT_TRUE(files.files.empty());
    EXPECT_EQ(read.BadChecksums(), GetParam().failure == LinkFailure::BadChecksum);

    ParamSheet sheet;
    sheet.FormCreate();
    // The sheet is loaded with a different image from the one the station holds, so that a failed
    // read which wrote to the sheet could not go unnoticed.
    LoadImage(sheet, sent);
    const test::SheetSnapshot before(sheet);
    EXPECT_EQ(ReadStationOntoSheet(bench.link, log, sheet).result.failure, GetParam().failure);
    EXPECT_THAT(test::SheetSnapshot(sheet), test::SameSheet(before));

    // Two reads were made, one with a file to save and one for the sheet, and both must be told in
    // the same way.
    ASSERT_EQ(log.lines.size(), 2u);
    for (const ExchangeLine& line : log.lines) {
        EXPECT_EQ(line.exchange, StationExchange::Read);
        EXPECT_EQ(line.result.failure, GetParam().failure);
        EXPECT_EQ(line.file, "");
        EXPECT_EQ(line.image.has_value(), GetParam().bytesKept);
    }
    EXPECT_EQ(read.received.has_value(), GetParam().bytesKept);
    if (GetParam().bytesKept) {
        // The fault makes the first sum one too high. The cast keeps the expected value within a
        // byte, so 255 + 1 is expected as 0.
        EXPECT_EQ((*read.received)[kOffsetChecksumA],
                  static_cast<std::uint8_t>(ComputeChecksumA(held) + 1))
            << "the bytes as they came, their wrong sum too";
    }
}

// NoBlockB stops after the first block and keeps no bytes, while BadChecksum has both blocks and
// keeps them.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailedReadOut,
    testing::Values(ReadRow{"Silent", Fault::Silent, LinkFailure::NoEcho, false},
                    ReadRow{"WrongEcho", Fault::WrongEcho, LinkFailure::WrongEcho, false},
                    ReadRow{"NoBlockB", Fault::NoBlockB, LinkFailure::NoBlockB, false},
                    ReadRow{"BadChecksum", Fault::BadChecksum, LinkFailure::BadChecksum, true}),
    test::RowName());

TEST_F(StationJobs, AReadOutOntoTheSheetIsToldOnceTheSheetShowsIt) {
    ParamSheet sheet;
    sheet.FormCreate();
    // HF is set before the read so that a change of band would be seen. The station sends no band,
    // so the user's choice has to survive the read.
    sheet.SetBand(Band::HF);
    std::optional<test::SheetSnapshot> atLine;
    // The snapshot is taken at the moment the line is told. If the sheet were filled after that,
    // the snapshot would still show the empty sheet and the comparison below would fail.
    log.onDone = [&](const ExchangeLine&) { atLine.emplace(sheet); };
    const ReadOutcome read = ReadStationOntoSheet(bench.link, log, sheet);
    ASSERT_TRUE(read.Succeeded());
    // The expected sheet is built without the link, by loading the held image directly, so the
    // read-out must have the same effect as LoadImage.
    ParamSheet expected;
    expected.FormCreate();
    expected.SetBand(Band::HF);
    LoadImage(expected, held);
    EXPECT_THAT(test::SheetSnapshot(sheet), test::SameSheet(test::SheetSnapshot(expected)));
    ASSERT_TRUE(atLine.has_value());
    EXPECT_THAT(*atLine, test::SameSheet(test::SheetSnapshot(expected)));
    EXPECT_EQ(sheet.ChosenBand(), Band::HF);
    EXPECT_EQ(Sent(), kReadWire);
}

}  // namespace
}  // namespace de4

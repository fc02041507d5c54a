// `de4tool card` run as a process: a card from a .dat file, from a virtual station on a
// real pty and from a journal line, read back with poppler; every source that cannot be
// read and every output that cannot be written, with nothing half-written left; and the
// window system started only for the card.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <functional>

#include "sheet/SheetTesting.h"
#include "support/Poppler.h"
#include "tool/RecordsFixture.h"

namespace de4 {
namespace {

using namespace test;

// The SHA-256 of the sample's image whole, and with its password bytes (offsets 12 to 14)
// zero and checksum A made right for that, counted here.
QString SampleSha256() {
    // The hash covers the 30 image bytes, not the 31 of the .dat file. It is in lower-case hex, as
    // the texts compared with it must be.
    return QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromHex(kSampleHex.toLatin1()),
                                                        QCryptographicHash::Sha256)
                                   .toHex());
}

QString MaskedSampleSha256() {
    QByteArray image = QByteArray::fromHex(kSampleHex.toLatin1());
    // The password lies in block A, so its checksum has to be recounted after the zeros are in:
    // the block's sum falls from 903 to 839, and its low byte from 0x87 to 0x47. Block B's
    // checksum is recounted too and comes out the same, 0x9B.
    image[12] = image[13] = image[14] = 0;
    image = WithChecksums(image);
    return QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
}

// For sentences long enough to be wrapped on the page: with all white space gone from both sides,
// a line break in the PDF's text cannot hide a match.
QString Squeezed(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// An environment variable set (or unset, for a null value) for one scope.
class EnvironmentScope {
  public:
    // The earlier state is taken in the initialisers, before the body changes the variable. An
    // unset needs a null QByteArray(); an empty but non-null value would set the variable to
    // nothing. The name is kept as a pointer, so it must outlive the scope, as a literal does.
    EnvironmentScope(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), earlier_(qgetenv(name)) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    // had_ tells a variable that was unset from one that was set but empty, so each goes back to
    // what it was.
    ~EnvironmentScope() { had_ ? qputenv(name_, earlier_) : qunsetenv(name_); }

  private:
    const char* name_;
    bool had_;
    QByteArray earlier_;
};

// Adds to the shared fixture a listing of its folder and journals written by hand, so that a test
// can have lines with a chosen id, no image or a wrong hash without running an exchange.
class CardTool : public RecordsTest {
  public:
    // For the table of refusals, whose rows name files of the test's folder.
    using RecordsTest::Journal;
    using RecordsTest::Path;

  protected:
    // The files of the test's folder but the journal's.
    QStringList Files() const {
        // Hidden files are listed too, so a temporary file left behind under a dotted name would
        // show. The order by name lets two listings be compared directly. Folders are not entered,
        // which is what keeps the journal out.
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // A journal line of the tools' own shape, with the hash of `imageHex` unless another
    // is given.
    QByteArray JournalLine(const QString& id, const QString& exchange, const QString& imageHex,
                           const QString& sha256 = {}) const {
        // The object is left open here, for the image and its hash to be added before the closing
        // brace. The label comes last so far, and a test that needs another field puts it in
        // before "label".
        QString line = QStringLiteral(
                           "{\"id\":\"%1\",\"time\":\"2026-12-23T22:36:14.000+02:00\","
                           "\"program\":\"de4tool\",\"version\":\"1.0.0\",\"user\":\"olena\","
                           "\"host\":\"bench-2\",\"device\":\"/dev/ttyUSB0\",\"exchange\":\"%2\","
                           "\"label\":\"7\",\"outcome\":\"ok\"")
                           .arg(id, exchange);
        // An empty `imageHex` leaves out both fields, which gives a line of an exchange that kept
        // no image. A `sha256` that does not belong to the image gives a line that looks altered.
        if (!imageHex.isEmpty()) {
            const QString hash =
                !sha256.isEmpty()
                    ? sha256
                    : QString::fromLatin1(
                          QCryptographicHash::hash(QByteArray::fromHex(imageHex.toLatin1()),
                                                   QCryptographicHash::Sha256)
                              .toHex());
            line += QStringLiteral(",\"image\":\"%1\",\"sha256\":\"%2\"").arg(imageHex, hash);
        }
        return (line + "}\n").toUtf8();
    }

    // Replaces the whole journal, so lines that belong together go in one call. The folder is made
    // first because opening a file does not create it.
    void WriteJournal(const QByteArray& lines) {
        QDir().mkpath(Path("journal"));
        WriteAll(Journal(), lines);
    }
};

// ---- the sources ----

TEST_F(CardTool, AFileGivesItsSheetWithThePasswordMaskedUnlessAsked) {
    // The same output path serves both runs of this test, so the second also shows that a card
    // replaces an earlier one.
    const ToolRun run = RunTool({"card", kSample, "-o", Path("s.pdf")});
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    EXPECT_EQ(run.out, "Card written to " + Path("s.pdf") + " (1 page).\n");
    EXPECT_EQ(run.err, "");
    const QString text = PdfText(Path("s.pdf"));
    EXPECT_TRUE(text.contains("КАРТКА РАДІОСТАНЦІЇ"));
    EXPECT_TRUE(text.contains(MaskedSampleSha256())) << S(text);
    EXPECT_TRUE(text.contains("******"));
    // The password's bytes 17 04 25 are read last byte first, which makes 250417.
    EXPECT_FALSE(text.contains("250417"));
    // The other bytes of the image can be read from the card, so the hash of the whole image would
    // let the six digits be found by trying them all. It appears only when the password itself
    // does.
    EXPECT_FALSE(text.contains(SampleSha256()));
    EXPECT_TRUE(text.contains(kSample)) << "the source";
    EXPECT_TRUE(JournalLines().empty()) << "a file is no exchange";

    const ToolRun shown = RunTool({"card", kSample, "-o", Path("s.pdf"), "--show-password"});
    EXPECT_EQ(shown.exitCode, 0) << S(shown.err);
    const QString whole = PdfText(Path("s.pdf"));
    EXPECT_TRUE(whole.contains("250417"));
    EXPECT_TRUE(whole.contains(SampleSha256()));
    EXPECT_TRUE(whole.contains("усього образу"));
    EXPECT_FALSE(whole.contains(MaskedSampleSha256()));
}

TEST_F(CardTool, AStationIsReadNowJournalledAndItsLineNamedOnTheCard) {
    const QString link = StartStation(sample_, {"--delivery", "bytes"});
    const ToolRun run = RunTool({"card", "station:" + link, "-o", Path("st.pdf"), "--label",
                                 "пост 7", "--band", "hf", "--json"});
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    // With --json standard output has to parse as one object, so nothing else may be printed
    // there.
    EXPECT_TRUE(run.err.contains("РПЗУ зчитано")) << "the link's messages go to standard error";
    const QJsonObject o = ParseJson(run);
    const std::vector<QJsonObject> lines = JournalLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("exchange").toString(), "read");
    EXPECT_EQ(lines[0].value("label").toString(), "пост 7");
    EXPECT_EQ(o.value("journal_line").toString(), lines[0].value("id").toString());
    // The band comes from the option and changes the layout but not the hash: the band is no part
    // of the 30 bytes, so the hash equals that of the card made from the file.
    EXPECT_EQ(o.value("band").toString(), "hf");
    EXPECT_EQ(o.value("sha256").toString(), MaskedSampleSha256());
    EXPECT_TRUE(o.value("image_intact").toBool());
    const QString text = PdfText(Path("st.pdf"));
    EXPECT_TRUE(text.contains(lines[0].value("id").toString()));
    EXPECT_TRUE(text.contains(link)) << "the adapter";
    EXPECT_TRUE(text.contains("РОБОЧІ ЧАСТОТИ")) << "the HF layout";
    EXPECT_TRUE(text.contains("пост 7"));
}

TEST_F(CardTool, AProgrammingsLineGivesTheChangesAgainstItsBackupAndTheVerify) {
    const QString link = StartStation(sample_);
    // Byte 15 is the squelch: it goes from 3 to 6, and Variant raises checksum A from 0x87 to 0x8A
    // to match.
    const QString s7 = Variant("s7.dat", [](QByteArray& b) { b[15] = 6; });
    const ToolRun program = RunTool({"program", s7, "--port", link, "--label", "7"});
    ASSERT_EQ(program.exitCode, 0) << S(program.out) << S(program.err);
    const std::vector<QJsonObject> lines = JournalLines();
    // In the order written: the line that names the backup file, the programming itself, and the
    // line the card cites for the verify. The indexes below depend on that order.
    ASSERT_EQ(lines.size(), 3u);
    const QString programId = lines[1].value("id").toString();

    // Eight characters are the shortest id accepted; the ShortId refusal below has seven.
    const ToolRun run =
        RunTool({"card", "journal:" + programId.left(8), "-o", Path("p.pdf"), "--json"});
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    EXPECT_EQ(ParseJson(run).value("journal_line").toString(), programId);
    const QString text = PdfText(Path("p.pdf"));
    // Finds the first line with this beginning and closes up the gaps between its columns, so the
    // comparison does not depend on the layout's spacing. Without such a line it gives an empty
    // string, and the comparison fails.
    const auto line = [&text](const QString& start) {
        for (const QString& l : text.split('\n')) {
            if (l.simplified().startsWith(start)) {
                return l.simplified();
            }
        }
        return QString();
    };
    // The row's old value 3 comes from the backup and the new value 6 from the programmed image.
    EXPECT_EQ(line("РІВЕНЬ ПШ ,0..7 3"), "РІВЕНЬ ПШ ,0..7 3 6") << S(text);
    EXPECT_EQ(line("Перевірка"), "Перевірка станція містить записане (рядок журналу " +
                                     lines[2].value("id").toString() + ")");
    EXPECT_TRUE(text.contains(lines[0].value("backup").toString())) << "the backup file";
    EXPECT_TRUE(text.contains(s7));
}

TEST_F(CardTool, AJournalLineHasTheBandOfItsFileWhileTheFileHoldsItsImage) {
    QByteArray hf = sample_;
    // Byte 30 is the band and lies after the image, so this file still holds exactly the image of
    // the journal line below while naming another band.
    hf[30] = 0;
    WriteAll(Path("hf.dat"), hf);
    QByteArray line = JournalLine("4c4c4c4c-0000-4000-8000-000000000001", "program", kSampleHex);
    // Gives the line the path of the file it was programmed from, which is where the card can look
    // for the band.
    line.replace("\"label\"", "\"file\":\"" + Path("hf.dat").toUtf8() + "\",\"label\"");
    WriteJournal(line);
    const auto band = [this](const QStringList& extra = {}) {
        const ToolRun run =
            RunTool(QStringList{"card", "journal:4c4c4c4c", "-o", Path("b.pdf"), "--json"} + extra);
        EXPECT_EQ(run.exitCode, 0) << S(run.err);
        return ParseJson(run).value("band").toString();
    };
    EXPECT_EQ(band(), "hf");
    EXPECT_TRUE(PdfText(Path("b.pdf")).contains("РОБОЧІ ЧАСТОТИ"));
    // A band asked for on the command line wins over the file's.
    EXPECT_EQ(band({"--band", "vhf"}), "vhf");
    // Squelch 5 with its checksum made right keeps the file a valid sheet that still says HF, but
    // its image is no longer the line's. The band must then not be taken from it, and the card
    // falls back to VHF.
    WriteAll(Path("hf.dat"), WithChecksums([&] {
                 QByteArray changed = hf;
                 changed[15] = 5;  // the file holds another sheet since
                 return changed;
             }()));
    EXPECT_EQ(band(), "vhf");
}

TEST_F(CardTool, AJournalLineWhoseImageWasChangedIsStatusThreeAndSaysSoOnTheCard) {
    // The squelch 5 image has a correct checksum of its own, so only the recorded hash, which is
    // that of the sample, can show that the two do not belong together.
    WriteJournal(JournalLine("0f1e2d3c-aaaa-4000-8000-000000000001", "program", kSquelch5Hex,
                             SampleSha256()));
    const ToolRun run = RunTool({"card", "journal:0f1e2d3c", "-o", Path("t.pdf")});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.contains("does not match its recorded SHA-256")) << S(run.err);
    const QString text = PdfText(Path("t.pdf"));
    EXPECT_TRUE(Squeezed(text).contains(Squeezed("не відповідає записаному в ньому SHA-256")));
    EXPECT_FALSE(text.contains(SampleSha256())) << "the recorded hash gives the password away";

    // The card is written in spite of the mismatch, so the JSON reports a failure and still names
    // the output file.
    const ToolRun json = RunTool({"card", "journal:0f1e2d3c", "-o", Path("t.pdf"), "--json"});
    EXPECT_EQ(json.exitCode, 3);
    const QJsonObject o = ParseJson(json);
    EXPECT_FALSE(o.value("ok").toBool());
    EXPECT_EQ(o.value("failure").toString(), "journal-image-altered");
    EXPECT_FALSE(o.value("image_intact").toBool());
    EXPECT_EQ(o.value("output").toString(), Path("t.pdf"));
}

// ---- what cannot be read, and command lines that are wrong ----

struct Refusal {
    const char* name;
    // A function rather than a list, because the rows are made before any test has its temporary
    // folder. The test calls it with its own fixture to get the paths.
    std::function<QStringList(CardTool&)> args;  // after "card"
    // In these rows 1 is a file or journal line that cannot be used or an output that cannot be
    // written, 2 a wrong command line, and 4 a port that cannot be opened.
    int exitCode;
    QString says;  // part of standard error
};

// WithParamInterface adds only the parameter. CardTool is already a ::testing::Test, and
// TestWithParam would bring in a second one.
class CardRefusalCases : public CardTool, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CardRefusalCases, SayWhyAndWriteNothing) {
    const Refusal& r = GetParam();
    // The first two ids share their first eight characters, which makes 5a5a5a5a ambiguous; the
    // third line has no image.
    WriteJournal(JournalLine("5a5a5a5a-0000-4000-8000-000000000001", "read", kSampleHex) +
                 JournalLine("5a5a5a5a-1111-4000-8000-000000000002", "read", kSampleHex) +
                 JournalLine("6b6b6b6b-0000-4000-8000-000000000003", "read", {}));
    WriteAll(Path("short.dat"), sample_.left(10));
    // Taken after the test has written its own files, so any difference later is the tool's doing.
    const QStringList before = Files();
    const ToolRun run = RunTool(QStringList{"card"} + r.args(*this));
    EXPECT_EQ(run.exitCode, r.exitCode) << S(run.err);
    // A station's messages are on standard output, as `read` prints them.
    EXPECT_TRUE((run.out + run.err).contains(r.says)) << S(run.out) << S(run.err);
    EXPECT_FALSE(run.out.contains("Card written"));
    EXPECT_EQ(Files(), before) << "a file was written";
    // This matters most for the row that names the sample as its own output.
    EXPECT_EQ(ReadAll(kSample), sample_);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CardRefusalCases,
    ::testing::Values(
        Refusal{"MissingFile",
                [](auto& fixture) {
                    return QStringList{fixture.Path("none.dat"), "-o", fixture.Path("c.pdf")};
                },
                1, "none.dat: File not found."},
        Refusal{"ShortFile",
                [](auto& fixture) {
                    return QStringList{fixture.Path("short.dat"), "-o", fixture.Path("c.pdf")};
                },
                1, "Read beyond end of file."},
        Refusal{"UnknownLine",
                [](auto& fixture) {
                    return QStringList{"journal:12345678", "-o", fixture.Path("c.pdf")};
                },
                1, "has the id 12345678"},
        Refusal{"AmbiguousLine",
                [](auto& fixture) {
                    return QStringList{"journal:5a5a5a5a", "-o", fixture.Path("c.pdf")};
                },
                1, "2 lines of the journal"},
        Refusal{"LineWithoutImage",
                [](auto& fixture) {
                    return QStringList{"journal:6b6b6b6b", "-o", fixture.Path("c.pdf")};
                },
                1, "holds no image"},
        Refusal{"ShortId",
                [](auto& fixture) {
                    return QStringList{"journal:5a5a5a5", "-o", fixture.Path("c.pdf")};
                },
                2, "at least 8 characters"},
        Refusal{"NoDevice",
                [](auto& fixture) {
                    return QStringList{"station:", "-o", fixture.Path("c.pdf")};
                },
                2, "station: needs a device"},
        Refusal{"NoStation",
                [](auto& fixture) {
                    // Nothing was ever linked at this path, so the command line is right and it is
                    // opening the port that fails.
                    return QStringList{"station:" + fixture.Path("no-link"), "-o",
                                       fixture.Path("c.pdf")};
                },
                4, "Не вдалося відкрити порт"},
        Refusal{"NoOutput", [](auto&) { return QStringList{kSample}; }, 2, "-o FILE.pdf is needed"},
        Refusal{"JsonToStandardOutput",
                [](auto&) {
                    return QStringList{kSample, "-o", "-", "--json"};
                },
                2, "would both write standard output"},
        Refusal{"BandOfAFile",
                [](auto& fixture) {
                    return QStringList{kSample, "-o", fixture.Path("c.pdf"), "--band", "hf"};
                },
                2, "a .dat file has its own band"},
        Refusal{
            "LabelOfAJournalLine",
            [](auto& fixture) {
                // This line has no image either, yet the status is 2 and not 1: the option is
                // refused before the missing image is reported.
                return QStringList{"journal:6b6b6b6b", "-o", fixture.Path("c.pdf"), "--label", "x"};
            },
            2, "a journal line has its own"},
        Refusal{"ControlCharacterInLabel",
                [](auto& fixture) {
                    return QStringList{kSample, "-o", fixture.Path("c.pdf"), "--label", "a\nb"};
                },
                2, "control characters"},
        Refusal{"OverTheInput",
                [](auto&) {
                    return QStringList{kSample, "-o", kSample};
                },
                2, "would be written over"},
        Refusal{"OverTheJournal",
                [](auto& fixture) {
                    // The journal exists by now, because the test body writes it before it starts
                    // the tool.
                    return QStringList{kSample, "-o", fixture.Journal()};
                },
                2, "would be written over"},
        Refusal{"OutputInAMissingFolder",
                [](auto& fixture) {
                    return QStringList{kSample, "-o", fixture.Path("no/such/c.pdf")};
                },
                1, "Invalid filename."},
        Refusal{"OutputIsAFolder",
                [](auto& fixture) {
                    // The folder made for the journal serves as an output path that exists but is
                    // no file.
                    return QStringList{kSample, "-o", fixture.Path("journal")};
                },
                1, "File access denied."}),
    test::RowName());

// ---- where the card goes ----

TEST_F(CardTool, AFailedWriteLeavesTheEarlierFileAndNothingElse) {
    WriteAll(Path("c.pdf"), "the earlier card");
    const QStringList before = Files();
    // A file size limit of 8 KiB: the write is refused part way (EFBIG), as on a full disk.
    const QString script = QStringLiteral("trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"");
    QProcess process;
    process.start("/bin/sh",
                  {"-c", script, DE4_BIN_DIR "/de4tool", "card", kSample, "-o", Path("c.pdf")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("c.pdf: Disk full."));
    EXPECT_EQ(ReadAll(Path("c.pdf")), "the earlier card");
    EXPECT_EQ(Files(), before);

    const ToolRun replaced = RunTool({"card", kSample, "-o", Path("c.pdf")});
    EXPECT_EQ(replaced.exitCode, 0) << S(replaced.err);
    EXPECT_TRUE(ReadAll(Path("c.pdf")).startsWith("%PDF-"));
    // The new card took the earlier one's name, and no temporary file stayed beside it.
    EXPECT_EQ(Files(), before);
}

TEST_F(CardTool, ToStandardOutputWhenTheOutputIsADash) {
    const RawRun run =
        RunToolRaw({"card", S(kSample), "-o", "-"}, S(Path("out.pdf")), S(Path("err.txt")));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The header has to be the very first bytes: a message printed before it would spoil the PDF
    // for whatever reads the pipe.
    EXPECT_TRUE(run.out.starts_with("%PDF-"));
    EXPECT_TRUE(QByteArray::fromStdString(run.out).trimmed().endsWith("%%EOF"));
    EXPECT_TRUE(PdfText(Path("out.pdf")).contains(MaskedSampleSha256()));

    // Every write to /dev/full fails for want of space. The status then is 74, not the 1 given for
    // a named file that cannot be written.
    const RawRun full =
        RunToolRaw({"card", S(kSample), "-o", "-"}, "/dev/full", S(Path("err.txt")));
    EXPECT_EQ(full.exitCode, 74);
    EXPECT_NE(full.err.find("standard output could not be written"), std::string::npos) << full.err;
}

// A card can be matched to a sheet or a station by this hash, so `show` from the file and `read`
// from the station must both give the value the card prints.
TEST_F(CardTool, ShowAndReadGiveTheMaskedHashACardShows) {
    const ToolRun show = RunTool({"show", "--json", kSample});
    EXPECT_EQ(ParseJson(show).value("masked_sha256").toString(), MaskedSampleSha256());
    const QString link = StartStation(sample_);
    const ToolRun read = RunTool({"read", "--port", link, "-o", Path("r.dat"), "--json"});
    EXPECT_EQ(read.exitCode, 0) << S(read.err);
    EXPECT_EQ(ParseJson(read).value("masked_sha256").toString(), MaskedSampleSha256());
}

TEST_F(CardTool, JsonSaysWhatWasWritten) {
    const ToolRun run = RunTool({"card", kSample, "-o", Path("j.pdf"), "--json"});
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    const QJsonObject o = ParseJson(run);
    EXPECT_TRUE(o.value("ok").toBool());
    EXPECT_EQ(o.value("command").toString(), "card");
    EXPECT_EQ(o.value("output").toString(), Path("j.pdf"));
    EXPECT_EQ(o.value("pages").toInt(), 1);
    // Compared with the file on disk, so the count must be that of the finished PDF.
    EXPECT_EQ(o.value("bytes").toInt(), ReadAll(Path("j.pdf")).size());
    EXPECT_EQ(o.value("sha256").toString(), MaskedSampleSha256());
    EXPECT_EQ(o.value("sha256_of").toString(), "masked-image");
    // The key has to be there and hold null: a missing key would be undefined, for which isNull()
    // is false.
    EXPECT_TRUE(o.value("journal_line").isNull());
    EXPECT_EQ(o.value("sheet").toObject().value("password").toString(), "******");
    EXPECT_EQ(o.value("sheet").toObject().value("ch3_tx").toInt(), 153050);
}

// ---- the window system, for the card only ----

// A de4tool with no card module beside it (a copy of the program alone) still runs every
// other command; the card says which module it lacks, and writes nothing.
TEST_F(CardTool, WithoutItsModuleTheCardSaysSoAndTheOtherCommandsRun) {
    const QString lone = Path("bin/de4tool");
    ASSERT_TRUE(QDir().mkpath(Path("bin")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DE4_BIN_DIR "/de4tool"), lone));
    EXPECT_EQ(RunProcess(lone, {"show", kSample}).exitCode, 0);
    // The help has to work without the module, so the module may be loaded only once a card is
    // really to be made.
    EXPECT_EQ(RunProcess(lone, {"card", "--help"}).exitCode, 0);
    const ProcessRun card = RunProcess(lone, {"card", kSample, "-o", Path("w.pdf")});
    EXPECT_EQ(card.exitCode, 1);
    EXPECT_TRUE(card.err.startsWith("de4tool: the card's module cannot be loaded: "))
        << S(card.err);
    // The temporary folder may be reached through a symbolic link while the message has the
    // resolved path, so the expected path is resolved as well. Cleaning away the "/.." leaves the
    // folder that holds bin, where lib is looked for.
    const QString besideBin = QDir::cleanPath(QFileInfo(Path("bin")).canonicalFilePath() + "/..");
    EXPECT_TRUE(card.err.contains(besideBin + "/lib/")) << S(card.err);
    EXPECT_TRUE(card.err.contains("de4card.so is missing")) << S(card.err);
    EXPECT_FALSE(QFile::exists(Path("w.pdf")));
}

TEST_F(CardTool, OnlyTheCardStartsAWindowSystemAndWithoutADisplayItNeedsNone) {
    {
        // A platform that does not exist stops any program that starts a window system.
        const EnvironmentScope platform("QT_QPA_PLATFORM", "no-such-platform");
        EXPECT_EQ(RunTool({"show", kSample}).exitCode, 0);
        EXPECT_EQ(RunTool({"--version"}).exitCode, 0);
        EXPECT_EQ(RunTool({"card", "--help"}).exitCode, 0);
        // Qt stops a program whose platform cannot be loaded: it ends, but not normally.
        const ProcessRun card = RunProcess(QStringLiteral(DE4_BIN_DIR "/de4tool"),
                                           {"card", kSample, "-o", Path("w.pdf")}, {});
        // Proves that the platform name really reaches the tool; otherwise the successes above
        // would say nothing about the other commands.
        EXPECT_NE(card.exitCode, 0) << "the card did not start one";
        EXPECT_TRUE(card.err.contains("no-such-platform")) << S(card.err);
        EXPECT_FALSE(QFile::exists(Path("w.pdf")));
    }
    // The null value unsets the variable, so the tool has to choose a platform itself. With a
    // display that nobody serves and no Wayland, it must manage without either and print no
    // warning.
    const EnvironmentScope platform("QT_QPA_PLATFORM", QByteArray());
    const EnvironmentScope display("DISPLAY", ":97");  // no server there
    const EnvironmentScope wayland("WAYLAND_DISPLAY", QByteArray());
    const ToolRun run = RunTool({"card", kSample, "-o", Path("w.pdf")});
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace de4

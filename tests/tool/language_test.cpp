// de4tool's two languages: Ukrainian, its texts' own and the default whatever the locale,
// and English, asked for by --lang en or an English locale. Every line de4tool prints for
// people is checked for its script: Latin letters in a Ukrainian line only in names,
// units, device paths and option names; no Cyrillic in an English one. What scripts read
// (--json) is the same in both.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "sheet/SheetTesting.h"
#include "support/ProcessRun.h"
#include "support/PseudoTerminal.h"
#include "support/StationProcess.h"
#include "tool/FleetProcess.h"

namespace de4 {
namespace {

using test::ProcessRun;
using test::ProcessSetUp;

// DE4_BIN_DIR and DE4_SOURCE_DIR have to be string literals set by the build, since each is joined
// with its path by literal concatenation.
const QString kTool = QStringLiteral(DE4_BIN_DIR "/de4tool");
const QString kSample = QStringLiteral(DE4_SOURCE_DIR "/examples/sample.dat");

// The language a run is expected to answer in; RunIn turns it into --lang, and WrongScript picks
// its rule by it.
enum class Lang { Uk, En };

// Failure messages go to a standard stream, which takes std::string but not QString; the text
// becomes UTF-8, so Cyrillic lines stay readable in them.
std::string S(const QString& text) {
    return text.toStdString();
}

// Runs de4tool with none of the locale's variables but those given.
ProcessRun RunWith(const QStringList& args, const std::map<QString, QString>& locale = {}) {
    // The locale of whoever runs the tests must not choose the language, so all four variables go
    // first. A variable may be both unset here and given in `locale`, as LANG is in most of the
    // precedence table; those rows count on the given value winning.
    ProcessSetUp setUp;
    setUp.unset = {QStringLiteral("LC_ALL"), QStringLiteral("LC_MESSAGES"), QStringLiteral("LANG"),
                   QStringLiteral("LANGUAGE")};
    setUp.set = locale;
    const ProcessRun run = test::RunProcess(kTool, args, setUp);
    // A process that could not be run properly is reported here, but the check does not stop the
    // test: the caller still gets `run` and its own checks go on.
    EXPECT_TRUE(run.problem.isEmpty()) << S(run.problem);
    return run;
}

ProcessRun RunIn(Lang lang, QStringList args) {
    // The value is put in front first and the option after it, so {"show"} becomes {"--lang",
    // "en", "show"}. With no arguments at all the tool still gets --lang and its value, which is
    // how a missing command is tested in both languages.
    args.prepend(lang == Lang::En ? QStringLiteral("en") : QStringLiteral("uk"));
    args.prepend(QStringLiteral("--lang"));
    return RunWith(args);
}

// The Latin words a Ukrainian line may hold: names of programs, systems, formats and
// files, the commands, the JSON words scripts read, the units and placeholders, and the
// file layer's messages, which are the design's own English.
const QSet<QString>& Names() {
    // Built once, on the first call, and then shared by reference. Lookup is by whole token and
    // exact case, which is why COM1 and com1 both stand here. A new Latin word in a Ukrainian text
    // has to be added, unless the text quotes it in a way kQuoted removes.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const char* word : {"de4tool",
                                 "de4prog",
                                 "DE-4",
                                 "ZE-4",
                                 "JSON",
                                 "Lines",
                                 "CSV",
                                 "UTF-8",
                                 "Windows",
                                 "Windows-1251",
                                 "Linux",
                                 "USB",
                                 "udev",
                                 "brltty",
                                 "ModemManager",
                                 "pid",
                                 "kill",
                                 "sudo",
                                 "usermod",
                                 "apt",
                                 "remove",
                                 "systemctl",
                                 "disable",
                                 "now",
                                 "rm",
                                 "dialout",
                                 "root",
                                 "tty",
                                 "nobody",
                                 "pty",
                                 "SHA-256",
                                 "PDF",
                                 "A4",
                                 "CRLF",
                                 "COM1",
                                 "COM3",
                                 "com1",
                                 "com2",
                                 "COM",
                                 "A",
                                 "B",
                                 "N",
                                 "X",
                                 "ID",
                                 "station",
                                 "journal",
                                 "vhf",
                                 "hf",
                                 "burst",
                                 "bytes",
                                 "usb",
                                 "band",
                                 "squelch",
                                 "rx_tone_700",
                                 "password",
                                 "ok_number",
                                 "Ctrl",
                                 "C",
                                 "SIGINT",
                                 "SIGTERM",
                                 "SIGHUP",
                                 "ChecksumA",
                                 "ChecksumB",
                                 "card",
                                 "diff",
                                 "doctor",
                                 "export",
                                 "fleet",
                                 "import",
                                 "ports",
                                 "program",
                                 "read",
                                 "restore",
                                 "show",
                                 "simulate",
                                 "en",
                                 "uk",
                                 "LC_ALL",
                                 "LC_MESSAGES",
                                 "LANG",
                                 "device",
                                 "ok",
                                 "checks",
                                 "name",
                                 "outcome",
                                 "passed",
                                 "failed",
                                 "not-applicable",
                                 "finding",
                                 "remedy",
                                 "record_faults",
                                 "file",
                                 "label",
                                 "usage",
                                 "crw-------",
                                 "crw-rw----",
                                 "OK",
                                 "ISO",
                                 "DE4_JOURNAL",
                                 "backups",
                                 "postgresql",
                                 "Enter",
                                 "s",
                                 "q",
                                 "p",
                                 "x"}) {
            set.insert(QString::fromLatin1(word));
        }
        return set;
    }();
    return names;
}

// Tells whether one token may stand in a Ukrainian line. It tries the token's shape first, then
// the known names and the caller's own words, and last the parts between hyphens.
bool LatinAllowed(const QString& token, const QStringList& data) {
    static const QRegularExpression kLatin(QStringLiteral("[A-Za-z]"));
    // Digits above 9 have to be capitals: 0x1F passes by this pattern, 0x1f does not.
    static const QRegularExpression kHex(QStringLiteral("^0x[0-9A-F]+$"));
    static const QRegularExpression kFileName(QStringLiteral("\\.(dat|csv|pdf|jsonl)$"));
    // A token with no Latin letter, a Ukrainian word or a number, passes at once. Otherwise a
    // leading hyphen marks an option, a slash or backslash a path, and the two patterns a hex
    // number or a file name by its ending.
    if (!token.contains(kLatin) || token.startsWith('-') || token.contains('/') ||
        token.contains('\\') || token.contains(kHex) || token.contains(kFileName)) {
        return true;
    }
    // The whole token is looked up before it is split at hyphens, so a label such as st-1 passes
    // when the caller names it, though "st" alone is no known name.
    if (Names().contains(token) || data.contains(token)) {
        return true;
    }
    // "USB-послідовний": a name joined to a word.
    const QStringList parts = token.split('-', Qt::SkipEmptyParts);
    // Each part must pass by itself: in "USB-послідовний" the first is a known name and the second
    // has no Latin letter. Asking for more than one part also ends the recursion, because a token
    // without a hyphen would split into itself and be asked about forever. "USB-" leaves a single
    // part and is refused.
    return parts.size() > 1 && std::all_of(parts.begin(), parts.end(), [&data](const QString& p) {
               return LatinAllowed(p, data);
           });
}

// The lines of `text` in the wrong script for `lang`; `data` are the user's own words (the
// arguments given, the name of a process), which may be in any script.
QStringList WrongScript(const QString& text, Lang lang, const QStringList& data) {
    // The Unicode Cyrillic block, which also holds the Ukrainian letters і, ї, є and ґ.
    static const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    // Commands and JSON keys quoted in the text, and the user's own words in guillemets.
    static const QRegularExpression kQuoted(QStringLiteral("`[^`]*`|\"[ -~]*\"|«[^»]*»"));
    // Hyphen, dot, slash and backslash are left out on purpose: LatinAllowed tells options, file
    // names and paths by them and needs the token whole. The colon does separate, so an argument
    // like journal:5e5e5e5e is checked as two tokens and cannot match an entry of `data` as one.
    static const QRegularExpression kSeparators(QStringLiteral("[\\s()\\[\\]<>,;:«»'|=!?…]+"));
    QStringList wrong;
    for (const QString& line : text.split('\n')) {
        if (lang == Lang::En) {
            // For English one Cyrillic letter anywhere in the line is enough, quotations included;
            // no word list is needed.
            if (line.contains(kCyrillic)) {
                wrong << line;
            }
            continue;
        }
        QString plain = line;
        // Quotations go before the line is split, as a quoted command holds spaces and would fall
        // apart into separate words. The cut is made in a copy, so that a failure can show the
        // line as it was printed.
        plain.remove(kQuoted);
        for (QString token : plain.split(kSeparators, Qt::SkipEmptyParts)) {
            // Takes off the full stop of a sentence, so that "n.dat." is seen as the file name
            // n.dat. The loop leaves three dots alone for the next step, which cuts them in one
            // go: "read..." becomes "read". A lone dot becomes an empty token, which passes as
            // having no Latin letter.
            while (token.endsWith('.') && !token.endsWith(QLatin1String("..."))) {
                token.chop(1);
            }
            if (token.endsWith(QLatin1String("..."))) {
                token.chop(3);
            }
            if (!LatinAllowed(token, data)) {
                // The line is reported once, with the first token that failed after the arrow; its
                // other tokens are not looked at.
                wrong << line + QStringLiteral("   <- ") + token;
                break;
            }
        }
    }
    return wrong;
}

// Checks standard output and standard error together, so usage errors are covered as well as
// results. `data` names words of the caller's that a Ukrainian line may repeat.
void ExpectScript(const ProcessRun& run, Lang lang, const std::string& what,
                  QStringList data = {}) {
    data << QStringLiteral("tool_tests");  // this program, at the far end of a pty
    const QStringList wrong = WrongScript(run.out + run.err, lang, data);
    EXPECT_TRUE(wrong.isEmpty()) << what << (lang == Lang::En ? " (en)" : " (uk)")
                                 << ": lines in the wrong script:\n"
                                 << S(wrong.join('\n'));
    // Empty text has no line in the wrong script and would pass the check above, so silence is
    // made a failure of its own.
    EXPECT_FALSE((run.out + run.err).trimmed().isEmpty()) << what << ": printed nothing";
}

// The commands de4tool --help lists.
QStringList Commands() {
    // The list is taken from the tool itself, so a command added to its help is tested without a
    // change here. English is asked for because the heading searched for below is the English one.
    const ProcessRun help = RunIn(Lang::En, {QStringLiteral("--help")});
    QStringList commands;
    bool inList = false;
    for (const QString& line : help.out.split('\n')) {
        // The list runs from the line that is exactly this heading to the next empty line. If the
        // heading is reworded the result is empty, which the caller has to check.
        if (line == QLatin1String("Commands:")) {
            inList = true;
        } else if (inList && line.isEmpty()) {
            break;
        } else if (inList) {
            // The command is the first word of its line, once the indent is trimmed off; what
            // follows the first space is dropped.
            commands << line.trimmed().section(' ', 0, 0);
        }
    }
    return commands;
}

// The rows set out who wins: --lang over the locale, then LC_ALL over LC_MESSAGES over LANG. So
// LC_ALL=uk_UA with LC_MESSAGES=en_GB gives Ukrainian, while LANG=uk_UA with the same LC_MESSAGES
// gives English. The rows go through RunWith, because RunIn would add a --lang of its own and hide
// the locale's effect.
TEST(Languages, TheSourceIsUkrainianWhateverTheLocaleUnlessEnglishIsAsked) {
    struct Case {
        const char* name;
        QStringList args;
        std::map<QString, QString> locale;
        Lang expected;
    };
    const QStringList help = {QStringLiteral("--help")};
    const std::vector<Case> cases = {
        {"nothing", help, {}, Lang::Uk},
        {"c-locale", help, {{"LANG", "C.UTF-8"}}, Lang::Uk},
        {"german", help, {{"LANG", "de_DE.UTF-8"}}, Lang::Uk},
        {"ukrainian", help, {{"LANG", "uk_UA.UTF-8"}}, Lang::Uk},
        {"lang-english", help, {{"LANG", "en_US.UTF-8"}}, Lang::En},
        {"messages-english",
         help,
         {{"LANG", "uk_UA.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}},
         Lang::En},
        {"all-over-messages",
         help,
         {{"LC_ALL", "uk_UA.UTF-8"}, {"LC_MESSAGES", "en_GB"}},
         Lang::Uk},
        {"all-english", help, {{"LC_ALL", "en_IE.UTF-8"}, {"LANG", "uk_UA.UTF-8"}}, Lang::En},
        {"english-like-name", help, {{"LANG", "eo.UTF-8"}}, Lang::Uk},
        {"option-over-locale", {"--lang", "uk", "--help"}, {{"LANG", "en_US.UTF-8"}}, Lang::Uk},
        {"option-after-command", {"doctor", "--help", "--lang=en"}, {}, Lang::En},
    };
    for (const Case& c : cases) {
        const ProcessRun run = RunWith(c.args, c.locale);
        EXPECT_EQ(run.exitCode, 0) << c.name;
        // Both headings are looked for, so each row needs the expected one present and the other
        // absent; help that mixed the two languages, or had neither heading, would fail.
        const bool english = run.out.contains(QLatin1String("Usage:"));
        EXPECT_EQ(english, c.expected == Lang::En) << c.name << ":\n" << S(run.out);
        EXPECT_EQ(run.out.contains(QStringLiteral("Використання:")), c.expected == Lang::Uk)
            << c.name;
    }
}

TEST(Languages, AnUnknownLanguageIsAUsageError) {
    // The three ways to get the value wrong: a language not known, an empty one and none at all.
    // In the first row --help stands on the same line and must not turn the error into a
    // successful help.
    for (const QStringList& args :
         {QStringList{"--lang", "de", "--help"}, QStringList{"--lang=", "show", kSample},
          QStringList{"--lang"}}) {
        const ProcessRun run = RunWith(args);
        EXPECT_EQ(run.exitCode, 2) << S(args.join(' '));
        EXPECT_TRUE(run.err.contains(QLatin1String("--lang"))) << S(run.err);
        // Nothing may reach standard output, so a script that reads it does not take an error for
        // a result.
        EXPECT_TRUE(run.out.isEmpty()) << S(run.out);
    }
}

// Every command's help and its refusal of a wrong command line.
TEST(Languages, EveryHelpAndUsageErrorIsInItsLanguage) {
    const QStringList commands = Commands();
    // Without this floor an empty list from Commands() would skip the loop below and the test
    // would pass with no command tried. More commands than this are welcome.
    ASSERT_GE(commands.size(), 13) << S(commands.join(' '));
    for (const Lang lang : {Lang::Uk, Lang::En}) {
        ExpectScript(RunIn(lang, {QStringLiteral("--help")}), lang, "--help");
        ExpectScript(RunIn(lang, {}), lang, "no command");
        // The made-up word is passed as data too, so a Ukrainian message may repeat it. The option
        // --frobnicate below needs no such leave, as its leading hyphen lets it through.
        ExpectScript(RunIn(lang, {QStringLiteral("frobnicate")}), lang, "an unknown command",
                     {QStringLiteral("frobnicate")});
        for (const QString& command : commands) {
            const ProcessRun unknown = RunIn(lang, {command, QStringLiteral("--frobnicate")});
            EXPECT_EQ(unknown.exitCode, 2) << S(command);
            ExpectScript(unknown, lang, S(command) + " --frobnicate");
            // --port comes last, with no value after it. The test asks for a usage error from
            // every listed command, whether it knows the option or not.
            const ProcessRun missing = RunIn(lang, {command, QStringLiteral("--port")});
            EXPECT_EQ(missing.exitCode, 2) << S(command);
            ExpectScript(missing, lang, S(command) + " --port");
        }
    }
}

// One command line and the name its test is shown under. GoogleTest wants such names unique within
// the suite and made of letters, digits and underscores.
struct UsageCase {
    const char* name;
    QStringList args;
};

class CommandLines : public testing::TestWithParam<UsageCase> {};

// The help and the usage errors of the commands whose texts are all in both languages.
TEST_P(CommandLines, AreInTheirLanguage) {
    for (const Lang lang : {Lang::Uk, Lang::En}) {
        const ProcessRun run = RunIn(lang, GetParam().args);
        // 0 is for help and for a command that ran, 2 for a usage error. Any other code means the
        // row got past its command line and failed at the work itself, so its text would not be
        // the one meant.
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 2) << run.exitCode;
        // The row's arguments serve as data, since a usage error may repeat a bad value such as
        // "uhf" or "yesterday" in a Ukrainian line.
        ExpectScript(run, lang, GetParam().name, GetParam().args);
    }
}

// A new row needs to end with exit code 0 or 2 with no station attached, and to print something in
// both languages. Where it tests one mistake, the rest of its line should be right, or another
// error may be reported first.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandLines,
    testing::Values(
        UsageCase{"DoctorHelp", {"doctor", "--help"}},
        UsageCase{"DoctorTraceWithoutLine", {"doctor", "--trace-file", "t.jsonl"}},
        UsageCase{"DoctorSecretsAlone", {"doctor", "--trace-secrets"}},
        UsageCase{"DoctorEmptyPort", {"doctor", "--port="}},
        UsageCase{"DoctorPortTwice", {"doctor", "--port", "a", "--port", "b"}},
        UsageCase{"DoctorStray", {"doctor", "stray"}}, UsageCase{"DiffHelp", {"diff", "--help"}},
        UsageCase{"DiffOne", {"diff", "a.dat"}},
        UsageCase{"DiffThree", {"diff", "a.dat", "b.dat", "c.dat"}},
        UsageCase{"DiffBareStation", {"diff", "station:", "b.dat"}},
        UsageCase{"ImportHelp", {"import", "--help"}}, UsageCase{"ImportNothing", {"import"}},
        UsageCase{"ImportNoRow", {"import", "t.csv", "-o", "n.dat"}},
        UsageCase{"ImportRowZero", {"import", "t.csv", "--row", "0", "-o", "n.dat"}},
        UsageCase{"ImportNoOutput", {"import", "t.csv", "--row", "1"}},
        UsageCase{"ImportBoth", {"import", "t.csv", "--row", "1", "--label", "x", "-o", "n.dat"}},
        UsageCase{"JournalHelp", {"journal", "--help"}},
        UsageCase{"JournalBadSince", {"journal", "--since", "yesterday"}},
        UsageCase{"JournalVerifyAndLabel", {"journal", "--verify", "--label", "x"}},
        UsageCase{"ExportHelp", {"export", "--help"}}, UsageCase{"ExportNothing", {"export"}},
        UsageCase{"ExportNoOutput", {"export", "a.dat"}},
        UsageCase{"ReadNoPort", {"read", "-o", "n.dat"}},
        UsageCase{"PortsHelp", {"ports", "--help"}}, UsageCase{"Ports", {"ports"}},
        UsageCase{"ShowHelp", {"show", "--help"}}, UsageCase{"ShowNothing", {"show"}},
        UsageCase{"ShowTwo", {"show", "a.dat", "b.dat"}},
        UsageCase{"ReadNoOutput", {"read", "--port", "/dev/null"}},
        UsageCase{"ReadBadBand", {"read", "--port", "/dev/null", "-o", "n.dat", "--band", "uhf"}},
        UsageCase{"ProgramHelp", {"program", "--help"}}, UsageCase{"ProgramNothing", {"program"}},
        UsageCase{"ProgramNoPort", {"program", "a.dat"}},
        UsageCase{"ProgramBadBand", {"program", "a.dat", "--port", "p", "--band", "uhf"}},
        UsageCase{"ProgramNoBackupAndBand",
                  {"program", "a.dat", "--port", "p", "--no-backup", "--band", "hf"}},
        UsageCase{"ProgramVerifyBoth",
                  {"program", "a.dat", "--port", "p", "--verify", "--no-verify"}},
        UsageCase{"RestoreHelp", {"restore", "--help"}}, UsageCase{"RestoreNothing", {"restore"}},
        UsageCase{"RestoreNoPort", {"restore", "st-1"}},
        UsageCase{"RestoreBadAt", {"restore", "st-1", "--port", "p", "--at", "yesterday"}},
        UsageCase{"RestoreBadBand", {"restore", "st-1", "--port", "p", "--band", "uhf"}},
        UsageCase{"CardHelp", {"card", "--help"}}, UsageCase{"CardNothing", {"card"}},
        UsageCase{"CardNoOutput", {"card", "a.dat"}},
        UsageCase{"CardBareJournal", {"card", "journal:", "-o", "c.pdf"}},
        UsageCase{"CardBandOfAFile", {"card", "a.dat", "-o", "c.pdf", "--band", "hf"}},
        UsageCase{"CardLabelOfALine", {"card", "journal:5e5e5e5e", "-o", "c.pdf", "--label", "x"}},
        UsageCase{"SimulateNoLine", {"simulate"}},
        UsageCase{"SimulateBadDelivery", {"simulate", "--link", "l", "--delivery", "slow"}},
        UsageCase{"SimulateBadPause", {"simulate", "--link", "l", "--pause-a", "-1"}},
        UsageCase{"SimulateUnknownFault", {"simulate", "--link", "l", "--fault", "smoke"}},
        UsageCase{"SimulateSpeedAlone", {"simulate", "--link", "l", "--speed", "2"}},
        UsageCase{"SimulateReplayAndFault",
                  {"simulate", "--link", "l", "--replay", "t.jsonl", "--fault", "silent"}},
        UsageCase{"SimulateHelpAfterAnError", {"simulate", "--link", "l", "--speed", "0"}},
        UsageCase{"FleetHelp", {"fleet", "--help"}}, UsageCase{"FleetNothing", {"fleet"}},
        UsageCase{"FleetNoPort", {"fleet", "plan.csv"}},
        UsageCase{"FleetReportOfADryRun",
                  {"fleet", "plan.csv", "--port", "p", "--dry-run", "--report", "r.pdf"}}),
    test::RowName());

// Every finding and remedy of doctor: a device that is not there, a file that is no
// device, a pseudo-terminal that cannot carry the line, and a system whose processes
// and udev rules cannot be looked at.
TEST(Languages, DoctorFindingsAreInTheirLanguage) {
    // The directory and what is in it go when the test ends. The name "none" is never created in
    // it, which gives doctor a device path that does not exist.
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Opening for writing has already created the file; it stays empty, as all that matters is
    // that it exists and is no device.
    file.close();
    // Has to live until the last run: the slave's path is good just as long as the master side is
    // held open.
    const test::PseudoTerminal pty;
    ASSERT_FALSE(pty.Slave().empty());
    const QString slave = QString::fromStdString(pty.Slave());
    const std::vector<QStringList> runs = {
        {"doctor", "--port", dir.filePath(QStringLiteral("none"))},
        {"doctor", "--port", "com9"},
        {"doctor", "--port", plain},
        {"doctor", "--port", slave, "--station"},
        {"doctor"},
    };
    for (const Lang lang : {Lang::Uk, Lang::En}) {
        for (const QStringList& args : runs) {
            const ProcessRun run = RunIn(lang, args);
            // These command lines are well formed, so a usage error would mean doctor never made
            // its checks. Other codes are accepted, because what it finds depends on the device
            // and the machine.
            EXPECT_NE(run.exitCode, 2) << S(args.join(' ')) << S(run.err);
            ExpectScript(run, lang, S(args.join(' ')), args);
        }
        // Built by hand because RunIn has no way to set further variables. The system root points
        // at the temporary directory, which holds just the empty file, so there are no processes
        // or udev rules to be found under it.
        ProcessSetUp blind;
        blind.unset = {QStringLiteral("LC_ALL"), QStringLiteral("LC_MESSAGES"),
                       QStringLiteral("LANG")};
        blind.set = {{QStringLiteral("DE4_SYSTEM_ROOT"), dir.path()}};
        const ProcessRun run = test::RunProcess(
            kTool, {"--lang", lang == Lang::En ? "en" : "uk", "doctor", "--port", slave}, blind);
        ExpectScript(run, lang, "doctor with nothing to look at");
        // Proper script alone would not show that doctor met the empty root; this phrase proves
        // that the run reached the text under test.
        EXPECT_TRUE(run.out.contains(lang == Lang::En ? QStringLiteral("nothing looked at")
                                                      : QStringLiteral("нічого не переглянуто")))
            << S(run.out);
    }
}

// The fleet's prompts, its lines and its summary: the first station programmed, the run
// ended at the second's prompt.
TEST(Languages, FleetPromptsAreInTheirLanguage) {
    for (const Lang lang : {Lang::Uk, Lang::En}) {
        // Made anew for each language, so the second run does not meet the plan, link or journal
        // of the first.
        QTemporaryDir dir;
        const QString plan = dir.filePath(QStringLiteral("plan.csv"));
        QFile text(plan);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("label,squelch\r\nst-1,1\r\nst-2,2\r\n");
        text.close();
        const QString link = dir.filePath(QStringLiteral("station"));
        // Declared after `dir`, and so destroyed before it: the simulated station goes before the
        // directory that holds its link is removed. `fleet`, declared later still, goes before the
        // station it talks to.
        test::StationProcess station;
        std::string error;
        ASSERT_TRUE(station.Start(DE4_BIN_DIR "/de4tool", S(link), {}, {}, error)) << error;
        // Set before the fleet is started, as a process takes its environment when it starts. It
        // keeps this run's lines out of any other journal and in the temporary directory.
        qputenv("DE4_JOURNAL", QFile::encodeName(dir.filePath(QStringLiteral("journal.jsonl"))));
        test::FleetProcess fleet({QStringLiteral("--lang"), lang == Lang::En ? "en" : "uk", plan,
                                  QStringLiteral("--port"), link, QStringLiteral("--base"),
                                  kSample});
        // Each answer waits for its own prompt, so a key cannot arrive before the question. These
        // are assertions that end the test, since without the prompt the steps after it would have
        // no meaning.
        ASSERT_TRUE(fleet.WaitFor(QStringLiteral("[1/2] st-1: "))) << S(fleet.Out());
        fleet.Type("");
        ASSERT_TRUE(fleet.WaitFor(QStringLiteral("[2/2] st-2: "))) << S(fleet.Out());
        fleet.Type("q");
        // Quitting with st-2 still to do must give exit code 1. The output is collected after this
        // call, so that the lines printed on the way out are in it.
        EXPECT_EQ(fleet.Finish(), 1);
        // Filled from the fleet's output so that ExpectScript can judge it like any other run; it
        // reads nothing but these two texts.
        ProcessRun run;
        run.out = fleet.Out();
        run.err = fleet.Err();
        // The labels come from the plan, not from de4tool's texts, and "st" is not among Names(),
        // so a Ukrainian line could not show them unless they were given here.
        ExpectScript(run, lang, "fleet", {QStringLiteral("st-1"), QStringLiteral("st-2"), link});
        EXPECT_TRUE(run.out.contains(lang == Lang::En ? QStringLiteral("press Enter")
                                                      : QStringLiteral("натисніть Enter")))
            << S(run.out);
    }
}

// What scripts read is the same in both languages, byte for byte.
TEST(Languages, JsonIsTheSameInBoth) {
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.dat"));
    QFile sample(kSample);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray bytes = sample.readAll();
    // Flipping one bit changes the byte whatever its value: 0x41 would become 0x51. The sample
    // must be at least four bytes long for the index to be valid.
    bytes[3] = static_cast<char>(bytes[3] ^ 0x10);  // a field and a checksum that differ
    QFile changed(other);
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write(bytes + "x");  // longer than a record: a fault --json words
    // Closing writes out what is still buffered; the tool, a separate process, must find the whole
    // file.
    changed.close();
    const std::vector<QStringList> runs = {
        {"show", "--json", kSample},
        {"diff", "--json", kSample, other},
        {"doctor", "--json", "--port", dir.filePath(QStringLiteral("none"))},
    };
    for (const QStringList& args : runs) {
        const ProcessRun uk = RunIn(Lang::Uk, args);
        const ProcessRun en = RunIn(Lang::En, args);
        // Two runs that both printed nothing would compare equal, so each row has to produce
        // output first.
        EXPECT_FALSE(uk.out.isEmpty()) << S(args.join(' '));
        // Standard output alone is compared, being what scripts read; messages on standard error
        // may differ by language. The exit code has to agree too, as scripts act on it.
        EXPECT_EQ(S(uk.out), S(en.out)) << S(args.join(' '));
        EXPECT_EQ(uk.exitCode, en.exitCode) << S(args.join(' '));
    }
}

}  // namespace
}  // namespace de4

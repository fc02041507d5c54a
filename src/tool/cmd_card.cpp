// de4tool card: a station's card as a printable PDF, from a .dat file, a station read now,
// or a line of the journal.
#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>
#include <optional>
#include <span>

#include "ProgramVersion.h"
#include "card/CardContent.h"
#include "card/CardPdf.h"
#include "commands/Commands.h"
#include "commands/LinkMessages.h"
#include "commands/StationJobs.h"
#include "files/ParamFile.h"
#include "journal/LineLookup.h"
#include "journal/LinkOutcome.h"
#include "platform/Arguments.h"
#include "platform/SameFile.h"
#include "platform/System.h"
#include "text/Text.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/JournalStore.h"
#include "tool/JsonOutput.h"
#include "tool/ToolJournal.h"
#include "tool/Words.h"

namespace de4::tool {
namespace {

// These prefixes alone decide how a source is read. A file whose name begins with one of them has
// to be given with a path in front, such as ./station:x.dat.
const QString kStationPrefix = QStringLiteral("station:");
const QString kJournalPrefix = QStringLiteral("journal:");

struct CardOptions {
    QString command;
    QString usage;
    QString source;
    QString output;  // "-" for standard output
    QString label;
    // Empty both when --band was not given and when its text was no band; WhyWrong tells the two
    // apart by the text itself.
    std::optional<Band> band;  // as given with --band
    bool showPassword = false;
    bool json = false;
};

// Why the card cannot be made, without the command's name: the Ukrainian of the sources
// for --json, the spoken for people; data (a file's failure, the link's message) the same
// in both.
struct Said {
    QString source;
    QString spoken;
};

Said AsItIs(const QString& data) {
    return {data, data};
}

// `say` in both wordings.
template <typename Say>
Said BothWays(const Say& say) {
    // `say` is called twice, once for each wording, so it should do nothing but build its text.
    return {say(Wording::Source), say(Wording::Spoken)};
}

// What the card is made of, or why it cannot be made.
struct SourceResult {
    // Set exactly when the source could be read. RunCard tests this rather than the status.
    std::optional<card::CardFacts> facts;
    int status = kExitOk;
    QString failure;          // the failure's kind, for --json
    Said message;             // why
    QStringList inputs = {};  // the files read, which the card may not be written over
};

SourceResult Failed(int status, const QString& failure, const Said& message) {
    return {std::nullopt, status, failure, message};
}

// The options' part of a card's facts, and who makes it, now. A journal line keeps its own
// label (--label is refused for one).
card::CardFacts FactsHere(const CardOptions& o, card::CardFacts facts = {}) {
    // `facts` is a copy that may already hold what a journal line knows; the options are laid over
    // it. An empty label leaves the one already there, and `source` is only a first value, which
    // FromFile and FromJournal replace with a fuller one.
    card::MadeHereAndNow(facts);
    facts.showPassword = o.showPassword;
    facts.source = o.source;
    if (!o.label.isEmpty()) {
        facts.label = o.label;
    }
    return facts;
}

SourceResult FromFile(const CardOptions& o) {
    const auto files = MakeSystemFileAccess();
    TParamFileRecord record;
    // The plain read is used, without the check for faults in the record, so such faults do not by
    // themselves refuse the card.
    const FileResult read = ReadParamFile(*files, NativeName(o.source), record);
    if (!read.Succeeded()) {
        return Failed(kExitFailure, FileFailureKind(read.failure),
                      AsItIs(o.source + QStringLiteral(": ") + Utf8Text(read.Message()) + '.'));
    }
    card::CardFacts facts = FactsHere(o);
    facts.image = record.Image();
    // A file carries its own band, which is why WhyWrong refuses --band for one.
    facts.band = BandOfRecord(record);
    facts.source = QFileInfo(o.source).absoluteFilePath();
    // The input is kept as the user gave it, for the later check that the card is not written over
    // it.
    return {facts, kExitOk, {}, {}, {o.source}};
}

SourceResult FromStation(const CardOptions& o, const QString& device) {
    // Both are declared outside the block because they outlive it: the observer's callback writes
    // `line` through a reference, and the results are used after the link and the journal are
    // gone. Leaving the block also gives the journal its short wait for the server before the card
    // is made.
    ReadOutcome read;
    std::optional<journal::Entry> line;
    {
        // When standard output is to carry the JSON object or the PDF, the link is given standard
        // error instead, so that nothing else gets mixed into them.
        CliLink cli(NativeName(device), false, o.json || o.output == "-" ? stderr : stdout);
        ToolJournal toolJournal(device);
        toolJournal.Observer().lineDone = [&line](const journal::Entry& e) { line = e; };
        read = ReadStation(cli.link(), toolJournal.Observer(), {o.label.toStdString(), nullptr});
        cli.host().ClearStatus();
    }
    // Checked after the block, so the status line has been cleared and the journal settled before
    // a failure is reported.
    if (!read.Succeeded()) {
        return Failed(ExitStatusOf(read.result),
                      journal::OutcomeText(journal::OutcomeOf(read.result)),
                      AsItIs(Utf8Text(FailureMessage(read.result))));
    }
    // If no journal line was completed the card starts from empty facts, and the reading itself
    // still goes on it.
    std::optional<card::CardFacts> ofLine;
    if (line) {
        ofLine = card::FactsOfNewLines({*line});
    }
    card::CardFacts facts = FactsHere(o, ofLine.value_or(card::CardFacts{}));
    // Relies on a successful read having an image. The read brings no band, so without --band the
    // card says VHF.
    facts.image = *read.received;
    facts.band = o.band.value_or(Band::VHF);
    return {facts, kExitOk, {}, {}, {}};
}

// The band of a journal line's image: that of the file the line names, while the file
// still holds that image; VHF otherwise (the journal keeps no band).
Band BandOfLine(const journal::Entry& line) {
    const auto files = MakeSystemFileAccess();
    // The line's file is tried before its backup. Each counts only while its image equals the
    // line's: if the file has since been rewritten with other values, its band says nothing about
    // this image and the backup is tried next. The caller must have made sure that line.image is
    // set.
    for (const QString& name : {line.file, line.backup}) {
        TParamFileRecord record;
        if (!name.isEmpty() && ReadParamFile(*files, NativeName(name), record).Succeeded() &&
            record.Image() == *line.image) {
            return BandOfRecord(record);
        }
    }
    return Band::VHF;
}

SourceResult FromJournal(const CardOptions& o, const QString& id) {
    const QString location = ReadLocation(o.command);
    // The name the store was opened under is kept for the messages below, where it stands for the
    // journal's path.
    const OpenedStore opened = OpenStore(o.command, location, ServerDown::ReadTheFile);
    const QString path = opened.name;
    journal::StoreLine read;
    if (opened.store) {
        read = journal::FindLineIn(*opened.store, id);
    }
    // A store that did not open and one that could not be searched give the same failure kind;
    // only the text after the name differs. `read` is filled in only when there is a store.
    if (!opened.store || !read.error.isEmpty()) {
        return Failed(
            kExitFailure, QStringLiteral("journal-unreadable"),
            AsItIs(path + QStringLiteral(": ") + (opened.store ? read.error : opened.error) + '.'));
    }
    const journal::LineSearch& found = read.search;
    using End = journal::LineSearch::End;
    if (found.end == End::TooShort) {
        // The usage status makes ReportFailure answer this like a wrong command line, with the
        // usage text, even under --json.
        return Failed(kExitUsage, QStringLiteral("usage"), BothWays([&](Wording w) {
                          return Worded(
                                     QT_TRANSLATE_NOOP("Words",
                                                       "journal: потрібно щонайменше %1 символів "
                                                       "ідентифікатора рядка, а не «%2»"),
                                     w)
                              .arg(journal::kMinIdPrefix)
                              .arg(id);
                      }));
    }
    if (found.end == End::NotFound) {
        return Failed(
            kExitFailure, QStringLiteral("no-such-line"), BothWays([&](Wording w) {
                return Worded(QT_TRANSLATE_NOOP("Words",
                                                "жоден рядок журналу %1 не має ідентифікатора %2"),
                              w)
                    .arg(path, id);
            }));
    }
    if (found.end == End::Ambiguous) {
        return Failed(kExitFailure, QStringLiteral("ambiguous-line"), BothWays([&](Wording w) {
                          // Each arg call fills the lowest numbers still open: the count goes to
                          // %1, then path and id to %2 and %3. The sentence can therefore name the
                          // journal first though the count is passed first.
                          return Worded(QT_TRANSLATE_NOOP("Words",
                                                          "рядків журналу %2, ідентифікатори яких "
                                                          "починаються з %3: %1; задайте довшу "
                                                          "частину ідентифікатора"),
                                        w)
                              .arg(found.count)
                              .arg(path, id);
                      }));
    }
    // The index is used only here, after the three ends without a single match have returned.
    const journal::Entry& line = read.lines[found.index];
    // An image may be missing for two reasons. A line of a failed exchange has none to show, while
    // a line that succeeded must have one that could not be read, so the text in brackets depends
    // on Succeeded().
    if (!line.image) {
        return Failed(
            kExitFailure, QStringLiteral("no-image"), BothWays([&](Wording w) {
                return Worded(QT_TRANSLATE_NOOP("Words", "рядок журналу %1 не містить образу (%2)"),
                              w)
                    .arg(line.id, line.Succeeded()
                                      ? Worded(QT_TRANSLATE_NOOP(
                                                   "Words", "його образ не вдається прочитати"),
                                               w)
                                      : Worded(QT_TRANSLATE_NOOP("Words", "обмін не вдався"), w));
            }));
    }
    card::CardFacts facts = FactsHere(o, card::FactsOfJournalLine(read.lines, found.index));
    // The full id replaces what was typed, so a card asked for by the first 8 characters still
    // names its line exactly.
    facts.source = kJournalPrefix + line.id;
    // BandOfLine opens files, so it is asked only when --band has not settled the matter.
    facts.band = o.band ? *o.band : BandOfLine(line);
    // The files the line names are inputs too, because the band may have been read from them.
    // Either name may be empty; OverwrittenInput skips those.
    return {facts, kExitOk, {}, {}, {journal::JournalPath(), line.file, line.backup}};
}

SourceResult ReadSource(const CardOptions& o) {
    if (o.source.startsWith(kStationPrefix)) {
        return FromStation(o, o.source.mid(kStationPrefix.size()));
    }
    if (o.source.startsWith(kJournalPrefix)) {
        return FromJournal(o, o.source.mid(kJournalPrefix.size()));
    }
    return FromFile(o);
}

// ---- the command line ----

// What is wrong with a command line that parsed, or "" when nothing is. `band` is the
// text given with --band, if any.
QString WhyWrong(const CardOptions& o, bool outputSet, const std::optional<QString>& band,
                 bool labelSet) {
    // True for an empty source as well, but that case returns before `file` is used.
    const bool file = !o.source.startsWith(kStationPrefix) && !o.source.startsWith(kJournalPrefix);
    if (o.source.isEmpty()) {
        return Words::tr("ДЖЕРЕЛО не задано");
    }
    if (o.source == kStationPrefix) {
        return Words::tr("station: потребує пристрою");
    }
    if (o.source == kJournalPrefix) {
        return Words::tr("journal: потребує ідентифікатора рядка");
    }
    if (!outputSet) {
        return Words::tr("потрібен -o ФАЙЛ.pdf");
    }
    // Both would share one stream, and neither the PDF nor the JSON object could then be read from
    // it.
    if (o.json && o.output == QLatin1String("-")) {
        return Words::tr("--json і -o - обидва писали б на стандартний вивід");
    }
    // A text without a parsed band means the word was not understood. This comes before the test
    // for a file, so a misspelt band is told first.
    if (band && !o.band) {
        return Words::tr("--band — це vhf або hf, а не «%1»").arg(*band);
    }
    if (band && file) {
        return Words::tr("--band — для station: і journal:; файл .dat має власний діапазон");
    }
    // Asks whether the option was given, not whether it has text: an empty --label is refused for
    // a journal line too.
    if (labelSet && o.source.startsWith(kJournalPrefix)) {
        return Words::tr("--label — для файлу чи радіостанції; рядок журналу має власну мітку");
    }
    if (HasControlCharacter(o.label.toStdString())) {
        return Words::tr("--label не може містити керівних символів");
    }
    return {};
}

// Returns nothing when the command should go on; a value is the exit status of a command line
// already answered, by help or by an error.
std::optional<int> ParseCard(const QStringList& args, CardOptions& o) {
    o.command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(Words::tr(
        "Робить картку радіостанції: одну сторінку A4 українською, щоб надрукувати й тримати в\n"
        "теці радіостанції: аркуш так, як його показує de4prog (сітка каналів, налаштування з\n"
        "їхніми заголовками й одиницями, тональні виклики), діапазон і мітку, SHA-256 образу з\n"
        "його першими 8 цифрами великим шрифтом, що змінилося проти резервної копії, зробленої\n"
        "перед програмуванням, перевірку, а також коли, хто, на якій машині й через який\n"
        "адаптер. ДЖЕРЕЛО — файл .dat, station:ПРИСТРІЙ (пам'ять радіостанції, зчитана зараз і\n"
        "записана в журнал) або journal:ID (рядок журналу за його ідентифікатором або\n"
        "щонайменше 8 його першими символами; ідентифікатори перелічує\n"
        "`de4tool journal --json`). Пароль показано як ******, і тоді хеш береться з образу,\n"
        "у якому пароль і контрольні суми, що від нього залежать, замасковано; --show-password\n"
        "показує обидва цілими. Файл записується цілим або не записується зовсім, ніколи\n"
        "поверх вхідного файлу чи журналу."));
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption outputOption = OutputOption(
        Words::tr("Файл PDF, який записати; - — стандартний вивід."), Words::tr("ФАЙЛ.pdf"));
    const QCommandLineOption showPasswordOption =
        ShowPasswordOption(Words::tr("Надрукувати цифри пароля й SHA-256 усього образу."));
    const QCommandLineOption labelOption = LabelOption(
        Words::tr("Назва радіостанції на картці (і в журналі, для радіостанції); рядок журналу "
                  "має власну."),
        Words::tr("ТЕКСТ"));
    const QCommandLineOption bandOption = BandOption(Words::tr(
        "Діапазон образу радіостанції чи рядка журналу, який його не несе: vhf (УКХ) або hf "
        "(КХ). Типово діапазон рядка журналу — той, що в його файлі, поки файл містить його "
        "образ, інакше УКХ; файл .dat має власний."));
    const QCommandLineOption jsonOption = JsonOption(
        Words::tr("Надрукувати один об'єкт JSON на стандартний вивід: що записано, хеш на "
                  "картці й аркуш за ключами полів."));
    parser.addOptions(
        {helpOption, outputOption, showPasswordOption, labelOption, bandOption, jsonOption});
    parser.addPositionalArgument(Words::tr("ДЖЕРЕЛО"),
                                 Words::tr("ФАЙЛ.dat, station:ПРИСТРІЙ або journal:ID"));
    o.usage = Words::tr(
                  "Використання: %1 ДЖЕРЕЛО -o ФАЙЛ.pdf [--show-password] [--label ТЕКСТ] [--band "
                  "vhf|hf] [--json]\n"
                  "")
                  .arg(o.command);
    // The usage text has to be built before this, as the rules carry it.
    CommandLineRules rules{o.usage, StatusHelp::Card, 1};
    rules.valueRequired = {outputOption};
    if (const auto status = ParseCommandLine(parser, args, helpOption, rules)) {
        return status;
    }
    const QStringList sources = parser.positionalArguments();
    // Gives an empty string when there is no such argument, which WhyWrong reports.
    o.source = sources.value(0);
    o.output = parser.value(outputOption);
    o.label = parser.value(labelOption);
    o.showPassword = parser.isSet(showPasswordOption);
    o.json = parser.isSet(jsonOption);
    // The text is kept beside the parsed band because the error message quotes it.
    std::optional<QString> band;
    if (parser.isSet(bandOption)) {
        band = parser.value(bandOption);
        o.band = ParseBand(*band);
    }
    if (const QString wrong =
            WhyWrong(o, parser.isSet(outputOption), band, parser.isSet(labelOption));
        !wrong.isEmpty()) {
        return UsageError(o.command, wrong, o.usage);
    }
    return std::nullopt;
}

// ---- writing ----

struct Outcome {
    // The defaults mean success, so WriteCard returns {} when there is nothing to report.
    int status = kExitOk;
    QString failure;
    Said message;
};

// The card's file, replaced whole or not at all, or standard output (whose failure main
// reports).
Outcome WriteCard(const CardOptions& o, const QByteArray& pdf) {
    if (o.output == QLatin1String("-")) {
        std::fwrite(pdf.constData(), 1, static_cast<std::size_t>(pdf.size()), stdout);
        return {};
    }
    const auto files = MakeSystemFileAccess();
    // The whole PDF is handed over in one call, so the old file is never mixed with part of the
    // new card.
    const FileResult written = files->ReplaceContent(
        NativeName(o.output), std::span(reinterpret_cast<const std::uint8_t*>(pdf.constData()),
                                        static_cast<std::size_t>(pdf.size())));
    if (!written.Succeeded()) {
        return {kExitFailure, FileFailureKind(written.failure),
                AsItIs(o.output + QStringLiteral(": ") + Utf8Text(written.Message()) + '.')};
    }
    return {};
}

// Which input, if any, the output would be written over.
QString OverwrittenInput(const CardOptions& o, const QStringList& inputs) {
    // Standard output has no name to compare with the inputs.
    if (o.output == QLatin1String("-")) {
        return {};
    }
    for (const QString& input : inputs) {
        // Compared as files rather than as texts, since one file can be named in several ways. The
        // first match is returned so that the message can name it.
        if (!input.isEmpty() && SameFile(o.output, input)) {
            return input;
        }
    }
    return {};
}

// ---- the report ----

int ReportFailure(const CardOptions& o, const Outcome& failed) {
    // A usage failure comes before the JSON branch, so it is told as text in either mode.
    if (failed.status == kExitUsage) {
        return UsageError(o.command, failed.message.spoken, o.usage);
    }
    if (o.json) {
        PrintJson(FailureJson(o.command, failed.failure, failed.message.source));
    } else if (!failed.message.spoken.isEmpty()) {
        QTextStream(stderr) << o.command << ": " << failed.message.spoken << '\n';
    }
    return failed.status;
}

QJsonObject WrittenJson(const CardOptions& o, const card::CardFacts& facts,
                        const card::StationCard& card, const card::RenderedPdf& pdf) {
    QJsonObject j = SuccessJson(o.command);
    j.insert(QStringLiteral("source"), o.source);
    j.insert(QStringLiteral("output"),
             o.output == QLatin1String("-") ? o.output : QFileInfo(o.output).absoluteFilePath());
    j.insert(QStringLiteral("pages"), pdf.pages);
    j.insert(QStringLiteral("bytes"), pdf.bytes.size());
    j.insert(QStringLiteral("label"), facts.label);
    j.insert(QStringLiteral("band"), facts.band == Band::VHF ? "vhf" : "hf");
    j.insert(QStringLiteral("sha256"), card.hash.hex);
    // Says what the hash was taken over. With the password hidden it covers the masked image, so
    // it must not be compared with a hash of the whole image.
    j.insert(QStringLiteral("sha256_of"),
             o.showPassword ? QStringLiteral("image") : QStringLiteral("masked-image"));
    j.insert(QStringLiteral("image_intact"), card.hash.trusted);
    // Null rather than a missing key, so that a reader finds the key on each card.
    j.insert(QStringLiteral("journal_line"),
             facts.line ? QJsonValue(facts.line->id) : QJsonValue(QJsonValue::Null));
    // The band is put back as its byte, so the sheet is read for the same band that the card
    // shows.
    j.insert(QStringLiteral("sheet"),
             SheetJson({facts.image, BandByte(facts.band)}, o.showPassword));
    return j;
}

int ReportWritten(const CardOptions& o, const card::CardFacts& facts, const card::StationCard& card,
                  const card::RenderedPdf& pdf) {
    const auto altered = [&](Wording w) {
        // An untrusted hash presupposes a journal line, whose id is dereferenced here. With a
        // trusted hash the text is empty and `line`, which a card from a file does not have, is
        // left alone.
        return card.hash.trusted
                   ? QString()
                   : Worded(QT_TRANSLATE_NOOP("Words",
                                              "рядок журналу %1: його образ не збігається із "
                                              "записаним SHA-256; картка каже це червоним"),
                            w)
                         .arg(facts.line->id);
    };
    if (o.json) {
        QJsonObject j = WrittenJson(o, facts, card, pdf);
        // The card has been written by now, so its details stay in the object; inserting "ok"
        // replaces the value set for success, and the failure's kind and message are added beside
        // them.
        if (!card.hash.trusted) {
            j.insert(QStringLiteral("ok"), false);
            j.insert(QStringLiteral("failure"), QStringLiteral("journal-image-altered"));
            j.insert(QStringLiteral("message"), altered(Wording::Source));
        }
        PrintJson(j);
    } else {
        // With "-" the PDF itself is on standard output, and a sentence after it would spoil the
        // file.
        if (o.output != QLatin1String("-")) {
            QTextStream(stdout)
                << (pdf.pages == 1 ? Words::tr("Картку записано в %1 (1 сторінка).\n").arg(o.output)
                                   : Words::tr("Картку записано в %1 (сторінок: %2).\n")
                                         .arg(o.output)
                                         .arg(pdf.pages));
        }
        if (!card.hash.trusted) {
            QTextStream(stderr) << o.command << ": " << altered(Wording::Spoken) << ".\n";
        }
    }
    // A mismatch status does not mean the card is missing: it was written, but from an image that
    // disagrees with the recorded hash.
    return card.hash.trusted ? kExitOk : kExitMismatch;
}

// ---- the command ----

int RunCard(const QStringList& args) {
    CardOptions o;
    if (const auto status = ParseCard(args, o)) {
        return *status;
    }
    // Checked before the source is read, so that a station is not read, and the reading not
    // journaled, for a card that cannot be drawn.
    if (const QStringList missing = card::MissingFonts(); !missing.isEmpty()) {
        return ReportFailure(
            o, {kExitFailure, QStringLiteral("fonts-missing"), BothWays([&](Wording w) {
                    return Worded(QT_TRANSLATE_NOOP("Words",
                                                    "шрифти %1 не встановлено "
                                                    "(fonts-urw-base35, fonts-dejavu-core)"),
                                  w)
                        .arg(missing.join(QStringLiteral(", ")));
                })});
    }
    // Searches the inputs again to name the one that was hit, so it is to be called only when
    // OverwrittenInput has found one.
    const auto overwrites = [&o](const QStringList& inputs) {
        const QString input = OverwrittenInput(o, inputs);
        return Outcome{
            kExitUsage, QStringLiteral("usage"),
            AsItIs(Words::tr("картку було б записано поверх %1; назвіть інший файл").arg(input))};
    };
    // The first of two checks, made before anything is read. It covers what is known from the
    // command line, the source and the journal, and spares a station a pointless exchange.
    if (!OverwrittenInput(o, {o.source, journal::JournalPath()}).isEmpty()) {
        return ReportFailure(o, overwrites({o.source, journal::JournalPath()}));
    }
    const SourceResult source = ReadSource(o);
    if (!source.facts) {
        return ReportFailure(o, {source.status, source.failure, source.message});
    }
    // The second check is needed because a journal line reveals its file and backup only once it
    // has been found. It still comes before anything is written.
    if (!OverwrittenInput(o, source.inputs).isEmpty()) {
        return ReportFailure(o, overwrites(source.inputs));
    }
    const card::StationCard card = card::MakeStationCard(*source.facts);
    // The PDF is complete in memory before WriteCard opens the output, so a failure in drawing
    // leaves an existing file untouched.
    const card::RenderedPdf pdf = card::RenderPdf(card::DocumentOfCard(
        card, QStringLiteral("de4tool ") + QString::fromLatin1(kProgramVersion)));
    if (const Outcome written = WriteCard(o, pdf.bytes); written.status != kExitOk) {
        return ReportFailure(o, written);
    }
    return ReportWritten(o, *source.facts, card, pdf);
}

// Every card is drawn; --help and a wrong command line are answered without a window
// system all the same.
bool CardPaints(const QStringList& args) {
    // Looks for the help options anywhere among the arguments, before they are parsed.
    return !args.contains(QStringLiteral("--help")) && !args.contains(QStringLiteral("-h"));
}

}  // namespace

DE4_PAINTING_COMMAND(card, "card",
                     QT_TRANSLATE_NOOP("Words",
                                       "картка радіостанції у PDF для друку (ДЖЕРЕЛО: ФАЙЛ.dat, "
                                       "station:ПРИСТРІЙ або journal:ID; -o ФАЙЛ.pdf)"),
                     RunCard, CardPaints);

}  // namespace de4::tool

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

const QString kStationPrefix = QStringLiteral("station:");
const QString kJournalPrefix = QStringLiteral("journal:");

struct CardOptions {
    QString command;
    QString usage;
    QString source;
    QString output;  // "-" for standard output
    QString label;
    std::optional<Band> band;  // as given with --band
    bool showPassword = false;
    bool json = false;
};

// What the card is made of, or why it cannot be made.
struct SourceResult {
    std::optional<card::CardFacts> facts;
    int status = kExitOk;
    QString failure;          // the failure's kind, for --json
    QString message;          // why, without the command's name
    QStringList inputs = {};  // the files read, which the card may not be written over
};

SourceResult Failed(int status, const QString& failure, const QString& message) {
    return {std::nullopt, status, failure, message};
}

// The options' part of a card's facts, and who makes it, now. A journal line keeps its own
// label (--label is refused for one).
card::CardFacts FactsHere(const CardOptions& o, card::CardFacts facts = {}) {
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
    const FileResult read = ReadParamFile(*files, NativeName(o.source), record);
    if (!read.Succeeded()) {
        return Failed(kExitFailure, FileFailureKind(read.failure),
                      o.source + QStringLiteral(": ") + Utf8Text(read.Message()) + '.');
    }
    card::CardFacts facts = FactsHere(o);
    facts.image = record.Image();
    facts.band = BandOfRecord(record);
    facts.source = QFileInfo(o.source).absoluteFilePath();
    return {facts, kExitOk, {}, {}, {o.source}};
}

SourceResult FromStation(const CardOptions& o, const QString& device) {
    ReadOutcome read;
    std::optional<journal::Entry> line;
    {
        CliLink cli(NativeName(device), false, o.json || o.output == "-" ? stderr : stdout);
        ToolJournal toolJournal(device);
        toolJournal.Observer().lineDone = [&line](const journal::Entry& e) { line = e; };
        read = ReadStation(cli.link(), toolJournal.Observer(), {o.label.toStdString(), nullptr});
        cli.host().ClearStatus();
    }
    if (!read.Succeeded()) {
        return Failed(ExitStatusOf(read.result),
                      journal::OutcomeText(journal::OutcomeOf(read.result)),
                      Utf8Text(FailureMessage(read.result)));
    }
    std::optional<card::CardFacts> ofLine;
    if (line) {
        ofLine = card::FactsOfNewLines({*line});
    }
    card::CardFacts facts = FactsHere(o, ofLine.value_or(card::CardFacts{}));
    facts.image = *read.received;
    facts.band = o.band.value_or(Band::VHF);
    return {facts, kExitOk, {}, {}, {}};
}

// The band of a journal line's image: that of the file the line names, while the file
// still holds that image; VHF otherwise (the journal keeps no band).
Band BandOfLine(const journal::Entry& line) {
    const auto files = MakeSystemFileAccess();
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
    const OpenedStore opened = OpenStore(o.command, location, ServerDown::ReadTheFile);
    const QString path = opened.name;
    journal::StoreLine read;
    if (opened.store) {
        read = journal::FindLineIn(*opened.store, id);
    }
    if (!opened.store || !read.error.isEmpty()) {
        return Failed(
            kExitFailure, QStringLiteral("journal-unreadable"),
            path + QStringLiteral(": ") + (opened.store ? read.error : opened.error) + '.');
    }
    const journal::LineSearch& found = read.search;
    using End = journal::LineSearch::End;
    if (found.end == End::TooShort) {
        return Failed(kExitUsage, QStringLiteral("usage"),
                      QStringLiteral("journal: needs at least %1 characters of a line's id, "
                                     "not '%2'")
                          .arg(journal::kMinIdPrefix)
                          .arg(id));
    }
    if (found.end == End::NotFound) {
        return Failed(kExitFailure, QStringLiteral("no-such-line"),
                      QStringLiteral("no line of the journal %1 has the id %2").arg(path, id));
    }
    if (found.end == End::Ambiguous) {
        return Failed(kExitFailure, QStringLiteral("ambiguous-line"),
                      QStringLiteral("%1 lines of the journal %2 have ids that begin with %3; "
                                     "give more of the id")
                          .arg(found.count)
                          .arg(path, id));
    }
    const journal::Entry& line = read.lines[found.index];
    if (!line.image) {
        return Failed(
            kExitFailure, QStringLiteral("no-image"),
            QStringLiteral("the journal line %1 holds no image (%2)")
                .arg(line.id, line.Succeeded() ? QStringLiteral("its image cannot be read")
                                               : QStringLiteral("the exchange failed")));
    }
    card::CardFacts facts = FactsHere(o, card::FactsOfJournalLine(read.lines, found.index));
    facts.source = kJournalPrefix + line.id;
    facts.band = o.band ? *o.band : BandOfLine(line);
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
    const bool file = !o.source.startsWith(kStationPrefix) && !o.source.startsWith(kJournalPrefix);
    if (o.source.isEmpty()) {
        return QStringLiteral("no SOURCE given");
    }
    if (o.source == kStationPrefix) {
        return QStringLiteral("station: needs a device");
    }
    if (o.source == kJournalPrefix) {
        return QStringLiteral("journal: needs a line's id");
    }
    if (!outputSet) {
        return QStringLiteral("-o FILE.pdf is needed");
    }
    if (o.json && o.output == QLatin1String("-")) {
        return QStringLiteral("--json and -o - would both write standard output");
    }
    if (band && !o.band) {
        return QStringLiteral("--band is vhf or hf, not '%1'").arg(*band);
    }
    if (band && file) {
        return QStringLiteral("--band is for station: and journal:; a .dat file has its own band");
    }
    if (labelSet && o.source.startsWith(kJournalPrefix)) {
        return QStringLiteral("--label is for a file or a station; a journal line has its own");
    }
    if (HasControlCharacter(o.label.toStdString())) {
        return QStringLiteral("--label may not hold control characters");
    }
    return {};
}

std::optional<int> ParseCard(const QStringList& args, CardOptions& o) {
    o.command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Makes a station's card, one A4 page in Ukrainian to print and keep in the station's\n"
        "folder: the sheet as de4prog shows it (the channel grid, the settings with their\n"
        "titles and units, the tone calls), the band and the label, the image's SHA-256 with\n"
        "its first 8 digits in large type, what changed against the backup taken before\n"
        "programming, the verify, and when, by whom, on which machine and adapter. SOURCE is\n"
        "a .dat file, station:DEVICE (the station's memory, read now and journalled) or\n"
        "journal:ID (a line of the journal, by its id or at least 8 of its first characters;\n"
        "`de4tool journal --json` lists the ids). The password is shown as ****** and the\n"
        "hash is then taken over the image with the password and the checksums that depend\n"
        "on it masked; --show-password shows both whole. The file is written whole or not at\n"
        "all, never over an input or the journal.");
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption outputOption =
        OutputOption(QStringLiteral("The PDF file to write; - for standard "
                                    "output."),
                     QStringLiteral("FILE.pdf"));
    const QCommandLineOption showPasswordOption = ShowPasswordOption(
        QStringLiteral("Print the password's digits and the SHA-256 of the whole image."));
    const QCommandLineOption labelOption = LabelOption(
        QStringLiteral("The station's name on the card (and in the journal, for a station); a "
                       "journal line has its own."),
        QStringLiteral("TEXT"));
    const QCommandLineOption bandOption = BandOption(QStringLiteral(
        "The band of a station's or a journal line's image, which carries none: vhf (УКХ) or "
        "hf (КХ). By default a journal line's is that of its file while the file holds its "
        "image, else VHF; a .dat file has its own."));
    const QCommandLineOption jsonOption = JsonOption(
        QStringLiteral("Print one JSON object on standard output: what was written, the hash "
                       "on the card and the sheet by field key."));
    parser.addOptions(
        {helpOption, outputOption, showPasswordOption, labelOption, bandOption, jsonOption});
    parser.addPositionalArgument(QStringLiteral("SOURCE"),
                                 QStringLiteral("FILE.dat, station:DEVICE or journal:ID"));
    o.usage = Words::tr(
                  "Використання: %1 ДЖЕРЕЛО -o ФАЙЛ.pdf [--show-password] [--label ТЕКСТ] [--band "
                  "vhf|hf] [--json]\n"
                  "")
                  .arg(o.command);
    CommandLineRules rules{o.usage, StatusHelp::Card, 1};
    rules.valueRequired = {outputOption};
    if (const auto status = ParseCommandLine(parser, args, helpOption, rules)) {
        return status;
    }
    const QStringList sources = parser.positionalArguments();
    o.source = sources.value(0);
    o.output = parser.value(outputOption);
    o.label = parser.value(labelOption);
    o.showPassword = parser.isSet(showPasswordOption);
    o.json = parser.isSet(jsonOption);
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
    int status = kExitOk;
    QString failure;
    QString message;
};

// The card's file, replaced whole or not at all, or standard output (whose failure main
// reports).
Outcome WriteCard(const CardOptions& o, const QByteArray& pdf) {
    if (o.output == QLatin1String("-")) {
        std::fwrite(pdf.constData(), 1, static_cast<std::size_t>(pdf.size()), stdout);
        return {};
    }
    const auto files = MakeSystemFileAccess();
    const FileResult written = files->ReplaceContent(
        NativeName(o.output), std::span(reinterpret_cast<const std::uint8_t*>(pdf.constData()),
                                        static_cast<std::size_t>(pdf.size())));
    if (!written.Succeeded()) {
        return {kExitFailure, FileFailureKind(written.failure),
                o.output + QStringLiteral(": ") + Utf8Text(written.Message()) + '.'};
    }
    return {};
}

// Which input, if any, the output would be written over.
QString OverwrittenInput(const CardOptions& o, const QStringList& inputs) {
    if (o.output == QLatin1String("-")) {
        return {};
    }
    for (const QString& input : inputs) {
        if (!input.isEmpty() && SameFile(o.output, input)) {
            return input;
        }
    }
    return {};
}

// ---- the report ----

int ReportFailure(const CardOptions& o, const Outcome& failed) {
    if (failed.status == kExitUsage) {
        return UsageError(o.command, failed.message, o.usage);
    }
    if (o.json) {
        PrintJson(FailureJson(o.command, failed.failure, failed.message));
    } else if (!failed.message.isEmpty()) {
        QTextStream(stderr) << o.command << ": " << failed.message << '\n';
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
    j.insert(QStringLiteral("sha256_of"),
             o.showPassword ? QStringLiteral("image") : QStringLiteral("masked-image"));
    j.insert(QStringLiteral("image_intact"), card.hash.trusted);
    j.insert(QStringLiteral("journal_line"),
             facts.line ? QJsonValue(facts.line->id) : QJsonValue(QJsonValue::Null));
    j.insert(QStringLiteral("sheet"),
             SheetJson({facts.image, BandByte(facts.band)}, o.showPassword));
    return j;
}

int ReportWritten(const CardOptions& o, const card::CardFacts& facts, const card::StationCard& card,
                  const card::RenderedPdf& pdf) {
    const QString altered = card.hash.trusted
                                ? QString()
                                : QStringLiteral(
                                      "the journal line %1: its image does not match its recorded "
                                      "SHA-256; the card says so in red")
                                      .arg(facts.line->id);
    if (o.json) {
        QJsonObject j = WrittenJson(o, facts, card, pdf);
        if (!altered.isEmpty()) {
            j.insert(QStringLiteral("ok"), false);
            j.insert(QStringLiteral("failure"), QStringLiteral("journal-image-altered"));
            j.insert(QStringLiteral("message"), altered);
        }
        PrintJson(j);
    } else {
        if (o.output != QLatin1String("-")) {
            QTextStream(stdout) << "Card written to " << o.output << " (" << pdf.pages
                                << (pdf.pages == 1 ? " page).\n" : " pages).\n");
        }
        if (!altered.isEmpty()) {
            QTextStream(stderr) << o.command << ": " << altered << ".\n";
        }
    }
    return altered.isEmpty() ? kExitOk : kExitMismatch;
}

// ---- the command ----

int RunCard(const QStringList& args) {
    CardOptions o;
    if (const auto status = ParseCard(args, o)) {
        return *status;
    }
    if (const QStringList missing = card::MissingFonts(); !missing.isEmpty()) {
        return ReportFailure(o, {kExitFailure, QStringLiteral("fonts-missing"),
                                 QStringLiteral("the fonts %1 are not installed "
                                                "(fonts-urw-base35, fonts-dejavu-core)")
                                     .arg(missing.join(QStringLiteral(", ")))});
    }
    const auto overwrites = [&o](const QStringList& inputs) {
        const QString input = OverwrittenInput(o, inputs);
        return Outcome{
            kExitUsage, QStringLiteral("usage"),
            QStringLiteral("the card would be written over %1; name another file").arg(input)};
    };
    if (!OverwrittenInput(o, {o.source, journal::JournalPath()}).isEmpty()) {
        return ReportFailure(o, overwrites({o.source, journal::JournalPath()}));
    }
    const SourceResult source = ReadSource(o);
    if (!source.facts) {
        return ReportFailure(o, {source.status, source.failure, source.message});
    }
    if (!OverwrittenInput(o, source.inputs).isEmpty()) {
        return ReportFailure(o, overwrites(source.inputs));
    }
    const card::StationCard card = card::MakeStationCard(*source.facts);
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
    return !args.contains(QStringLiteral("--help")) && !args.contains(QStringLiteral("-h"));
}

}  // namespace

DE4_PAINTING_COMMAND(card, "card",
                     QT_TRANSLATE_NOOP("Words",
                                       "картка радіостанції у PDF для друку (ДЖЕРЕЛО: ФАЙЛ.dat, "
                                       "station:ПРИСТРІЙ або journal:ID; -o ФАЙЛ.pdf)"),
                     RunCard, CardPaints);

}  // namespace de4::tool

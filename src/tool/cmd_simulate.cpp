// de4tool simulate: a virtual DE-4/ZE-4 station on a pty (or a real port), for tests, for
// trying de4prog without a radio, and for training.
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <chrono>
#include <cstring>
#include <iostream>
#include <optional>

#include "files/FileAccess.h"
#include "platform/Arguments.h"
#include "platform/SerialDevices.h"
#include "platform/System.h"
#include "station/ReplayStation.h"
#include "station/StationLine.h"
#include "station/StationServer.h"
#include "station/VirtualStation.h"
#include "text/Hex.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/TextTable.h"
#include "tool/Words.h"
#include "trace/ReplayScript.h"
#include "trace/TraceFormat.h"

namespace de4::tool {
namespace {

// The faults --fault takes, as a table for --help.
QString FaultHelp() {
    // Built from kStationFaults, so a fault added to that table appears in the help without a
    // change here.
    TextTable table(QStringLiteral("  "));
    for (const StationFaultName& f : kStationFaults) {
        table.Add({Utf8Text(f.name), Utf8Text(f.meaning)});
    }
    return Words::tr("Несправності (--fault НАЗВА):\n") + table.Text();
}

// The station's account, in the words of `de4tool simulate`: the device on standard
// output, everything else on standard error.
class SimulateReport final : public StationReport {
  public:
    // std::endl flushes, which matters when standard output is a pipe: a script waiting for the
    // device name gets it at once and not when the buffer fills.
    void Serving(const std::string& device) override { std::cout << device << std::endl; }
    void LineBack(const std::string& device) override {
        std::cerr << "de4tool simulate: line back on " << device << '\n';
    }
    void MemoryNotKept(const std::string& path, const FileResult& result) override {
        std::cerr << FileFailureText(path, result);
    }
    // The newline is joined to the line first so that both go out in one insertion. Standard error
    // is flushed after each insertion, and two of them could let other output in between.
    void Traced(const std::string& line) override { std::cerr << line + '\n'; }

    // Static, so that ReportEnd and ReadScript can word a file failure without having a report
    // object. The text already ends with a full stop and a newline, so callers add neither.
    static std::string FileFailureText(const std::string& path, const FileResult& result) {
        return "de4tool simulate: " + path + ": " + result.Message() + ".\n";
    }
};

// Why serving ended, said on standard error; the exit status.
int ReportEnd(const StationEnd& end, const std::string& memoryPath) {
    // Only a requested stop counts as success; the other reasons leave the switch and share the
    // failure status below. With no default label, a compiler that checks switches can point out a
    // reason added later.
    switch (end.reason) {
        case StationEnd::Reason::Stopped:
            return kExitOk;
        case StationEnd::Reason::MemoryUnreadable:
            std::cerr << SimulateReport::FileFailureText(memoryPath, end.file);
            break;
        case StationEnd::Reason::LineFailed:
            std::cerr << "de4tool simulate: " << end.error << '\n';
            break;
        case StationEnd::Reason::WaitFailed:
            std::cerr << "de4tool simulate: poll: " << std::strerror(end.osError) << '\n';
            break;
        case StationEnd::Reason::Ended:
            break;  // only a replay ends by itself, and ReportReplay words it
    }
    return kExitFailure;
}

// How a replay of `trace` went, on standard error; the exit status.
int ReportReplay(const ReplayStation& replay, const StationEnd& end, const std::string& trace) {
    // Stopped and Ended are the ends that need the replay's own account. Anything else is a fault
    // of the line or of waiting, which ReportEnd words. The memory path is empty because
    // ReadReplay refuses --memory together with --replay.
    if (!end.Stopped() && end.reason != StationEnd::Reason::Ended) {
        return ReportEnd(end, {});
    }
    const std::string head = "de4tool simulate: " + trace;
    // Looked at before completeness, since a wrong byte is the more exact reason for the end. When
    // the trace had no further byte to hear, expected is empty, and the message then leaves out
    // both the expected value and the trace line.
    if (const auto& d = replay.Diverged()) {
        std::cerr << head << ": the replay ends: byte " << d->position << " the station heard is "
                  << HexByte(d->heard)
                  << (d->expected ? " where the trace has " + HexByte(*d->expected) + " (line " +
                                        std::to_string(d->line) + ")"
                                  : std::string(", after the last byte of the trace"))
                  << '\n';
        return kExitFailure;
    }
    // Shared by the two outcomes below. It reads, for example, "12 of 31 bytes heard as it has
    // them, 2 of 4 answers sent".
    const std::string tally = std::to_string(replay.Heard()) + " of " +
                              std::to_string(replay.ToHear()) + " bytes heard as it has them, " +
                              std::to_string(replay.AnswersSent()) + " of " +
                              std::to_string(replay.Answers()) + " answers sent";
    // What counts is whether the trace was played through, not how serving ended. An interrupt
    // after the last step is a success, while the same interrupt halfway is a failure that names
    // the trace line being waited for.
    if (replay.Complete()) {
        std::cerr << head << ": played to its end: " << tally << '\n';
        return kExitOk;
    }
    std::cerr << head << ": the replay stopped before its end, at line " << replay.WaitingAtLine()
              << ": " << tally << '\n';
    return kExitFailure;
}

// Reads a command byte in hexadecimal, with or without 0x, and returns nothing for text that is
// not one of the four commands. "0x2A" loses its prefix, "2A" is read as 42, and that matches
// CmdAttention.
std::optional<std::uint8_t> ParseCommand(QString text) {
    if (text.startsWith("0x", Qt::CaseInsensitive)) {
        text = text.mid(2);
    }
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    // The length is tested after the prefix is gone, so "0x02A" is refused although its value
    // would fit. Two hex digits reach 0xFF at most, so the cast below cannot cut anything off.
    if (!ok || text.size() > 2) {
        return std::nullopt;
    }
    const auto byte = static_cast<std::uint8_t>(value);
    // Any other byte is refused here, because a fault tied to a command the station does not know
    // could never show.
    if (byte != VirtualStation::CmdAttention && byte != VirtualStation::CmdWriteImage &&
        byte != VirtualStation::CmdReadBlockA && byte != VirtualStation::CmdReadBlockB) {
        return std::nullopt;
    }
    return byte;
}

// `help` and `valueName` marked with QT_TRANSLATE_NOOP("Words", ...), shown as spoken.
QCommandLineOption Option(const char* name, const char* help, const char* valueName = nullptr) {
    // Without a value name Qt treats the option as a plain switch; with one, the option takes a
    // value. The null pointer therefore decides how the command line is parsed, not just how the
    // help looks.
    return valueName == nullptr
               ? QCommandLineOption(QString::fromUtf8(name), Words::tr(help))
               : QCommandLineOption(QString::fromUtf8(name), Words::tr(help), Words::tr(valueName));
}

// The options of `simulate`, in the order --help lists them.
struct SimulateOptions {
    QCommandLineOption help = HelpOption();
    // Exactly one of link and port has to be given. Neither option can express that by itself, so
    // ReadRequest checks it.
    QCommandLineOption link =
        Option("link",
               QT_TRANSLATE_NOOP(
                   "Words",
                   "Створити pty і символьне посилання ШЛЯХ на нього; пристрій pty — перший рядок "
                   "стандартного виводу. Потім запустіть, наприклад, de4prog --com1 ШЛЯХ."),
               QT_TRANSLATE_NOOP("Words", "ШЛЯХ"));
    QCommandLineOption port =
        Option("port",
               QT_TRANSLATE_NOOP(
                   "Words",
                   "Працювати на справжньому послідовному порту (дальньому кінці нуль-модемного "
                   "кабелю): 4800 бод, парний біт парності, 8 бітів даних, 1 стоповий біт."),
               QT_TRANSLATE_NOOP("Words", "ПРИСТРІЙ"));
    QCommandLineOption memory = Option(
        "memory",
        QT_TRANSLATE_NOOP("Words",
                          "Почати з образу файлу й записувати пам'ять назад у нього після кожного "
                          "програмування (його байт діапазону зберігається; для нового файлу — "
                          "УКХ). Без цього пам'ять — образ порожнього аркуша."),
        QT_TRANSLATE_NOOP("Words", "ФАЙЛ.dat"));
    QCommandLineOption delivery = Option(
        "delivery",
        QT_TRANSLATE_NOOP(
            "Words",
            "Як відповіді доходять до програми: burst (кожна відповідь відразу, типово), bytes (по "
            "байту, один кожні 2.29 мс: час символу лінії), usb (пакети до 7 байтів кожні 16 мс)."),
        QT_TRANSLATE_NOOP("Words", "РЕЖИМ"));
    // The default named in the help is not set on the option. When it is absent, ReadTiming leaves
    // the value that StationConfig starts with, so the text and that value have to be kept in
    // step. The same goes for gap-b.
    QCommandLineOption pauseA = Option(
        "pause-a",
        QT_TRANSLATE_NOOP(
            "Words",
            "Мілісекунди від 0x60 до блоку A (типово 60; 0 надсилає блок A одразу за відлунням)."),
        QT_TRANSLATE_NOOP("Words", "МС"));
    QCommandLineOption gapB = Option(
        "gap-b",
        QT_TRANSLATE_NOOP(
            "Words",
            "Мілісекунди від 0x61 до блоку B (типово 0: блок B іде з відлунням, одним кадром)."),
        QT_TRANSLATE_NOOP("Words", "МС"));
    QCommandLineOption fault = Option(
        "fault", QT_TRANSLATE_NOOP("Words", "Поводитися неправильно: одна з несправностей нижче."),
        QT_TRANSLATE_NOOP("Words", "НАЗВА"));
    QCommandLineOption faultTimes = Option(
        "fault-times",
        QT_TRANSLATE_NOOP("Words",
                          "Несправність псує лише перші N обмінів (кожен починається з 0x2A), далі "
                          "радіостанція поводиться правильно (типово: кожен обмін)."),
        "N");
    // The value is checked by ParseCommand, so a command added to this help text must be accepted
    // there as well.
    QCommandLineOption faultOn =
        Option("fault-on",
               QT_TRANSLATE_NOOP("Words",
                                 "Несправність зачіпає лише відповіді на цю команду: 2A, E8, 60 "
                                 "або 61 (шістнадцяткове, 0x можна не писати)."),
               QT_TRANSLATE_NOOP("Words", "КОМАНДА"));
    QCommandLineOption loopback =
        Option("loopback",
               QT_TRANSLATE_NOOP("Words",
                                 "Бути перемичкою між прийомом і передачею замість радіостанції: "
                                 "кожен байт повертається незмінним (з --delivery)."));
    QCommandLineOption replay = Option(
        "replay",
        QT_TRANSLATE_NOOP(
            "Words",
            "Натомість грати бік радіостанції з траси лінії (de4tool ... --trace-file): чекати "
            "кожного байта, який, за трасою, почула радіостанція, і відповідати записаними байтами "
            "через стільки ж часу після байтів програми, як тоді. Байт, якого траса там не має, "
            "закінчує відтворення й називає своє місце. Не поєднується з --memory, --delivery, "
            "--pause-a, --gap-b, --fault і --loopback: радіостанція — це траса."),
        QT_TRANSLATE_NOOP("Words", "ТРАСА"));
    // Has a meaning only with --replay, and ReadReplay refuses it alone.
    QCommandLineOption speed =
        Option("speed",
               QT_TRANSLATE_NOOP("Words",
                                 "З --replay: грати записані затримки в X разів швидше (2: кожну "
                                 "за половину її часу, 0.5: кожну за подвійний час; типово 1)."),
               "X");
    QCommandLineOption trace =
        Option("trace", QT_TRANSLATE_NOOP("Words",
                                          "Кожен байт, що приходить і йде, з мілісекундами від "
                                          "початку, на стандартний вивід помилок."));
    // Changes only what the trace shows, which is why ReadRequest refuses it without --trace.
    QCommandLineOption traceSecrets = Option(
        "trace-secrets",
        QT_TRANSLATE_NOOP("Words",
                          "Лишити пароль у трасі. Без цього, де б не проходив блок A, його три "
                          "байти показано як 00, а ChecksumA — без того, що вони містили."));

    // An option missing from this list would be refused on the command line as unknown, even
    // though it is a member. The parser gets copies, and lookups with the members still work
    // because Qt finds an option by its name.
    QList<QCommandLineOption> All() const {
        return {help,       link,    port,     memory, delivery, pauseA, gapB,        fault,
                faultTimes, faultOn, loopback, replay, speed,    trace,  traceSecrets};
    }
    // The options declared with a value name, that is, all but help, loopback, trace and
    // trace-secrets. RunSimulate hands them to the command line rules as the ones that require a
    // value, so a new option with a value belongs here too.
    std::vector<QCommandLineOption> WithValues() const {
        return {link,  port,       memory,  delivery, pauseA, gapB,
                fault, faultTimes, faultOn, replay,   speed};
    }
    // What a replay's trace takes the place of.
    std::vector<QCommandLineOption> StationOptions() const {
        // ReadReplay refuses each of these beside --replay. The link, the port and the trace
        // options are left out because a replay still needs a line and can be traced like the
        // station.
        return {memory, delivery, pauseA, gapB, fault, faultTimes, faultOn, loopback};
    }
};

// What the command line asks for.
struct SimulateRequest {
    StationServeOptions serve;
    // Once ReadRequest has succeeded, exactly one of linkPath and portDevice is filled, and Serve
    // relies on that to choose the line.
    QString linkPath;
    QString portDevice;
    QString replayPath;  // --replay: the trace; empty for the virtual station
    // The factor by which recorded delays are shortened: at 2 a delay of 100 ms takes 50 ms, at
    // 0.5 it takes 200 ms.
    double speed = 1.0;
};

// --replay and --speed into `request`; the refusal's text when they are wrong or come
// with what a replay cannot take.
std::optional<QString> ReadReplay(const QCommandLineParser& parser, const SimulateOptions& o,
                                  SimulateRequest& request) {
    // The value is empty when the option was not given, and that emptiness is what marks an
    // ordinary station from here on.
    request.replayPath = parser.value(o.replay);
    if (parser.isSet(o.speed)) {
        if (request.replayPath.isEmpty()) {
            return Words::tr("--speed іде разом із --replay");
        }
        bool ok = false;
        request.speed = parser.value(o.speed).toDouble(&ok);
        // The range is tested in its positive form and then negated so that "nan" is refused as
        // well. It converts without an error, but each comparison with it is false, so a test for
        // too small or too large would let it through.
        if (!ok || !(request.speed >= 0.01 && request.speed <= 100)) {
            return Words::tr("--speed потребує множника від 0.01 до 100, а не «%1»")
                .arg(parser.value(o.speed));
        }
    }
    // Without a replay the station options are allowed, so the check below must not run.
    if (request.replayPath.isEmpty()) {
        return std::nullopt;
    }
    // Stops at the first option that was set, in the order of StationOptions, so the message names
    // one conflict even when there are several.
    for (const QCommandLineOption& station : o.StationOptions()) {
        if (parser.isSet(station)) {
            return Words::tr("--replay грає радіостанцію траси: з ним не буває --%1")
                .arg(station.names().front());
        }
    }
    return std::nullopt;
}

// --delivery, --pause-a and --gap-b into `station`; the refusal's text when one is wrong.
std::optional<QString> ReadTiming(const QCommandLineParser& parser, const SimulateOptions& o,
                                  StationConfig& station) {
    // An option that was not given leaves its field untouched, so the defaults of StationConfig
    // hold. ReadFault works the same way.
    if (parser.isSet(o.delivery)) {
        const QString v = parser.value(o.delivery);
        const auto d = StationDeliveryFromName(v.toStdString());
        if (!d) {
            return Words::tr("--delivery — це burst, bytes або usb, а не «%1»").arg(v);
        }
        station.delivery = *d;
    }
    // Both pauses follow one rule, so they share the loop. It runs over pointers to the members
    // because the address then tells which field of the station receives the value.
    for (const QCommandLineOption* option : {&o.pauseA, &o.gapB}) {
        if (!parser.isSet(*option)) {
            continue;
        }
        const QString v = parser.value(*option);
        bool ok = false;
        const int ms = v.toInt(&ok);
        // Both ends are allowed: 0 means no pause and 60000 is one minute. Text such as "1.5", or
        // a number too large for an int, fails the conversion and is refused with the same
        // message.
        if (!ok || ms < 0 || ms > 60'000) {
            return Words::tr("--%1 потребує мілісекунд від 0 до 60000, а не «%2»")
                .arg(option->names().front(), v);
        }
        (option == &o.pauseA ? station.pauseA : station.gapB) = std::chrono::milliseconds(ms);
    }
    return std::nullopt;
}

// --fault, --fault-times and --fault-on into `station`; the refusal's text when one is
// wrong.
std::optional<QString> ReadFault(const QCommandLineParser& parser, const SimulateOptions& o,
                                 StationConfig& station) {
    if (parser.isSet(o.fault)) {
        const QString v = parser.value(o.fault);
        const auto f = StationFaultFromName(v.toStdString());
        if (!f) {
            return Words::tr("невідома несправність «%1» (див. --help)").arg(v);
        }
        station.fault = *f;
    }
    if (parser.isSet(o.faultTimes)) {
        const QString v = parser.value(o.faultTimes);
        bool ok = false;
        const int n = v.toInt(&ok);
        // The conversion result is tested first, because n is 0 after a failure and would
        // otherwise pass as a valid count.
        if (!ok || n < 0) {
            return Words::tr("--fault-times потребує числа 0 або більше, а не «%1»").arg(v);
        }
        station.faultTimes = n;
    }
    if (parser.isSet(o.faultOn)) {
        const QString v = parser.value(o.faultOn);
        const auto c = ParseCommand(v);
        if (!c) {
            return Words::tr("--fault-on — одне з 2A, E8, 60, 61, а не «%1»").arg(v);
        }
        station.faultCommand = *c;
    }
    return std::nullopt;
}

// The whole request from a parsed command line; the refusal's text when it is wrong.
std::optional<QString> ReadRequest(const QCommandLineParser& parser, const SimulateOptions& o,
                                   SimulateRequest& request) {
    request.serve.trace = parser.isSet(o.trace);
    request.serve.traceSecrets = parser.isSet(o.traceSecrets);
    // Without a trace there is nothing in which the password could be kept, so the option alone is
    // taken for a mistake and not ignored.
    if (request.serve.traceSecrets && !request.serve.trace) {
        return Words::tr("--trace-secrets іде разом із --trace");
    }
    request.serve.station.loopback = parser.isSet(o.loopback);
    if (parser.isSet(o.memory)) {
        request.serve.memoryPath = NativeName(parser.value(o.memory));
    }
    // Each reader returns nothing on success or the text of its refusal, and the first refusal
    // ends the reading. The request may then be half filled, so a caller must not use it after a
    // refusal.
    if (auto refused = ReadTiming(parser, o, request.serve.station)) {
        return refused;
    }
    if (auto refused = ReadFault(parser, o, request.serve.station)) {
        return refused;
    }
    // Read after the timing and the fault, so a malformed value is reported before a conflict. For
    // --replay with --pause-a abc the user first hears about the milliseconds.
    if (auto refused = ReadReplay(parser, o, request)) {
        return refused;
    }
    request.linkPath = parser.value(o.link);
    request.portDevice = parser.value(o.port);
    // The two are equal both when neither was given and when both were, so one comparison covers
    // the two mistakes.
    if (request.linkPath.isEmpty() == request.portDevice.isEmpty()) {
        return Words::tr("задайте або --link ШЛЯХ, або --port ПРИСТРІЙ");
    }
    return std::nullopt;
}

// The largest trace --replay reads: hours of exchanges.
constexpr std::size_t kMaxTraceBytes = 64u << 20;

// The trace at `path`, read as the script of a replay; nothing, once the failure has been
// said on standard error.
std::optional<ReplayScript> ReadScript(FileAccess& files, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // Asks for one byte more than the limit so that a file of exactly 64 MiB can be told from a
    // longer one. The limit is 67108864 bytes; reading 67108865 proves the file too long without
    // loading the rest of it.
    if (const FileResult read = files.ReadPrefix(path, kMaxTraceBytes + 1, bytes);
        !read.Succeeded()) {
        std::cerr << SimulateReport::FileFailureText(path, read);
        return std::nullopt;
    }
    if (bytes.size() > kMaxTraceBytes) {
        // The shift turns the limit back into MiB, so the message follows when the constant
        // changes.
        std::cerr << "de4tool simulate: " << path << ": longer than a trace can be ("
                  << (kMaxTraceBytes >> 20) << " MiB)\n";
        return std::nullopt;
    }
    const TraceRead trace = ReadTrace({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    // An empty trace means the bytes could not be read as one, and the error text then holds the
    // reason.
    if (!trace.trace) {
        std::cerr << "de4tool simulate: " << path << ": not a wire trace: " << trace.error << '\n';
        return std::nullopt;
    }
    return ScriptOf(*trace.trace);
}

// Serves the station, or the replay, until it is told to stop; the exit status.
int Serve(const SimulateRequest& request) {
    // Used for reading the trace and, for the virtual station, for its memory file, so it has to
    // live until serving ends.
    std::unique_ptr<FileAccess> files = MakeSystemFileAccess();
    std::optional<ReplayScript> script;
    const std::string tracePath = NativeName(request.replayPath);
    // The assignment inside the condition is intended. ReadScript runs only when a trace was
    // named, and an empty result means it has already reported why, so nothing more is printed. It
    // comes before the line is made, so a bad trace ends the command first.
    if (!request.replayPath.isEmpty() && !(script = ReadScript(*files, tracePath))) {
        return kExitFailure;
    }
    // An empty link path is enough to choose the port, because ReadRequest has made sure that one
    // of the two is set.
    std::unique_ptr<StationLine> line =
        request.linkPath.isEmpty()
            ? MakePortLine(NativeName(request.portDevice), MakeSerialDevice())
            : MakePtyLine(NativeName(request.linkPath));
    SimulateReport report;
    if (script) {
        // The script is moved into the replay and must not be used afterwards. The replay is a
        // named object because ReportReplay questions it after ServeMachine has returned.
        ReplayStation replay(std::move(*script), request.speed);
        const StationEnd end = ServeMachine(*line, replay, request.serve, report);
        return ReportReplay(replay, end, tracePath);
    }
    // The station is served while the argument is being evaluated, so ReportEnd starts only once
    // serving is over. The memory path goes along for the message about an unreadable file.
    return ReportEnd(ServeStation(*line, *files, request.serve, report), request.serve.memoryPath);
}

int RunSimulate(const QStringList& args) {
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(Words::tr(
        "Грає радіостанцію DE-4/ZE-4 на послідовній лінії: повертає відлуння 0x2A, бере образ "
        "після\n"
        "0xE8 (блок A, 24 байти, потім блок B, 6 байтів), відповідає на 0x60 відлунням і,\n"
        "через 60 мс, блоком A, а на 0x61 — відлунням і блоком B одним 7-байтовим кадром\n"
        "(час задають --pause-a і --gap-b); або, з --replay, відтворює те, що робила\n"
        "радіостанція в записаній трасі лінії.\n"
        "Лінія — одна з --link (власний pty) і --port (справжній послідовний порт).\n"
        "Працює, доки її не перервуть (SIGINT, SIGTERM, SIGHUP) або доки відтворення не зійде\n"
        "зі своєї траси, а тоді прибирає своє посилання."));
    // Kept for the whole function, since parsing, the rules and ReadRequest all look options up
    // through the same object.
    const SimulateOptions options;
    parser.addOptions(options.All());

    const QString usage = Words::tr(
                              "Використання: %1 (--link ШЛЯХ | --port ПРИСТРІЙ) [ПАРАМЕТРИ]\n"
                              "              %1 (--link ШЛЯХ | --port ПРИСТРІЙ) --replay ТРАСА "
                              "[--speed X] [--trace]\n"
                              "")
                              .arg(command);
    CommandLineRules rules{usage, StatusHelp::Station, 0};
    rules.valueRequired = options.WithValues();
    // The table of faults goes into the help as extra text because --fault takes its names from
    // there, and the refusal of an unknown name sends the user to --help.
    rules.moreHelp = FaultHelp();
    if (const auto status = ParseCommandLine(parser, args, options.help, rules)) {
        return *status;
    }
    SimulateRequest request;
    // The whole request is checked before Serve runs, so a wrong command line leaves no link
    // behind and does not touch a port or a file.
    if (const auto refused = ReadRequest(parser, options, request)) {
        return UsageError(command, *refused, usage);
    }
    return Serve(request);
}

}  // namespace

// Ties the command's name to RunSimulate. The summary is only marked for translation here, not
// translated.
DE4_COMMAND(simulate, "simulate",
            QT_TRANSLATE_NOOP(
                "Words", "грати радіостанцію на pty або послідовному порту, для тестів і навчання"),
            RunSimulate);

}  // namespace de4::tool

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
    TextTable table(QStringLiteral("  "));
    for (const StationFaultName& f : kStationFaults) {
        table.Add({Utf8Text(f.name), Utf8Text(f.meaning)});
    }
    return QStringLiteral("Faults (--fault NAME):\n") + table.Text();
}

// The station's account, in the words of `de4tool simulate`: the device on standard
// output, everything else on standard error.
class SimulateReport final : public StationReport {
  public:
    void Serving(const std::string& device) override { std::cout << device << std::endl; }
    void LineBack(const std::string& device) override {
        std::cerr << "de4tool simulate: line back on " << device << '\n';
    }
    void MemoryNotKept(const std::string& path, const FileResult& result) override {
        std::cerr << FileFailureText(path, result);
    }
    void Traced(const std::string& line) override { std::cerr << line + '\n'; }

    static std::string FileFailureText(const std::string& path, const FileResult& result) {
        return "de4tool simulate: " + path + ": " + result.Message() + ".\n";
    }
};

// Why serving ended, said on standard error; the exit status.
int ReportEnd(const StationEnd& end, const std::string& memoryPath) {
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
    if (!end.Stopped() && end.reason != StationEnd::Reason::Ended) {
        return ReportEnd(end, {});
    }
    const std::string head = "de4tool simulate: " + trace;
    if (const auto& d = replay.Diverged()) {
        std::cerr << head << ": the replay ends: byte " << d->position << " the station heard is "
                  << HexByte(d->heard)
                  << (d->expected ? " where the trace has " + HexByte(*d->expected) + " (line " +
                                        std::to_string(d->line) + ")"
                                  : std::string(", after the last byte of the trace"))
                  << '\n';
        return kExitFailure;
    }
    const std::string tally = std::to_string(replay.Heard()) + " of " +
                              std::to_string(replay.ToHear()) + " bytes heard as it has them, " +
                              std::to_string(replay.AnswersSent()) + " of " +
                              std::to_string(replay.Answers()) + " answers sent";
    if (replay.Complete()) {
        std::cerr << head << ": played to its end: " << tally << '\n';
        return kExitOk;
    }
    std::cerr << head << ": the replay stopped before its end, at line " << replay.WaitingAtLine()
              << ": " << tally << '\n';
    return kExitFailure;
}

std::optional<std::uint8_t> ParseCommand(QString text) {
    if (text.startsWith("0x", Qt::CaseInsensitive)) {
        text = text.mid(2);
    }
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok || text.size() > 2) {
        return std::nullopt;
    }
    const auto byte = static_cast<std::uint8_t>(value);
    if (byte != VirtualStation::CmdAttention && byte != VirtualStation::CmdWriteImage &&
        byte != VirtualStation::CmdReadBlockA && byte != VirtualStation::CmdReadBlockB) {
        return std::nullopt;
    }
    return byte;
}

QCommandLineOption Option(const char* name, const char* help, const char* valueName = nullptr) {
    return valueName == nullptr
               ? QCommandLineOption(QString::fromUtf8(name), QString::fromUtf8(help))
               : QCommandLineOption(QString::fromUtf8(name), QString::fromUtf8(help),
                                    QString::fromUtf8(valueName));
}

// The options of `simulate`, in the order --help lists them.
struct SimulateOptions {
    QCommandLineOption help = HelpOption();
    QCommandLineOption link =
        Option("link",
               "Create a pty and a symbolic link PATH to it; the pty's device is the first line of "
               "standard output. Then run, e.g., de4prog --com1 PATH.",
               "PATH");
    QCommandLineOption port =
        Option("port",
               "Serve on a real serial port (the far end of a null-modem cable), 4800 baud, even "
               "parity, 8 data bits, 1 stop bit.",
               "DEVICE");
    QCommandLineOption memory = Option(
        "memory",
        "Start from the file's image and write the memory back to it after every programming "
        "(its band byte kept; VHF for a new file). Without it the memory is the image of an "
        "empty sheet.",
        "FILE.dat");
    QCommandLineOption delivery =
        Option("delivery",
               "How replies reach the tool: burst (each reply at once, the default), bytes (a byte "
               "at a time, one every 2.29 ms: the line's character time), usb (packets of up to 7 "
               "bytes every 16 ms).",
               "MODE");
    QCommandLineOption pauseA =
        Option("pause-a",
               "Milliseconds from 0x60 to block A (default 60; 0 sends block A right behind the "
               "echo).",
               "MS");
    QCommandLineOption gapB =
        Option("gap-b",
               "Milliseconds from 0x61 to block B (default 0: block B comes with the echo, one "
               "frame).",
               "MS");
    QCommandLineOption fault = Option("fault", "Misbehave, one of the faults below.", "NAME");
    QCommandLineOption faultTimes =
        Option("fault-times",
               "The fault spoils only the first N exchanges (each begins with 0x2A), then the "
               "station behaves (default: every exchange).",
               "N");
    QCommandLineOption faultOn =
        Option("fault-on",
               "The fault touches only the answers to this command: 2A, E8, 60 or 61 (hexadecimal, "
               "0x optional).",
               "CMD");
    QCommandLineOption loopback =
        Option("loopback",
               "Be a jumper between receive and transmit instead of a station: every byte comes "
               "back unchanged (with --delivery).");
    QCommandLineOption replay =
        Option("replay",
               "Play the station's side of a wire trace (de4tool ... --trace-file) instead: wait "
               "for each byte the trace says the station heard and answer with the bytes it "
               "recorded, as long after the tool's bytes as they came. A byte the trace does not "
               "have there ends the replay, naming its place. Goes with none of --memory, "
               "--delivery, --pause-a, --gap-b, --fault and --loopback: the trace is the station.",
               "TRACE");
    QCommandLineOption speed = Option(
        "speed",
        "With --replay: play the recorded delays X times as fast (2: each in half its time, 0.5: "
        "each in twice its time; default 1).",
        "X");
    QCommandLineOption trace = Option(
        "trace", "Every byte in and out, with milliseconds since the start, on standard error.");
    QCommandLineOption traceSecrets =
        Option("trace-secrets",
               "Keep the password in the trace. Without it, wherever a block A goes by, its three "
               "bytes show as 00 and ChecksumA less what they held.");

    QList<QCommandLineOption> All() const {
        return {help,       link,    port,     memory, delivery, pauseA, gapB,        fault,
                faultTimes, faultOn, loopback, replay, speed,    trace,  traceSecrets};
    }
    std::vector<QCommandLineOption> WithValues() const {
        return {link,  port,       memory,  delivery, pauseA, gapB,
                fault, faultTimes, faultOn, replay,   speed};
    }
    // What a replay's trace takes the place of.
    std::vector<QCommandLineOption> StationOptions() const {
        return {memory, delivery, pauseA, gapB, fault, faultTimes, faultOn, loopback};
    }
};

// What the command line asks for.
struct SimulateRequest {
    StationServeOptions serve;
    QString linkPath;
    QString portDevice;
    QString replayPath;  // --replay: the trace; empty for the virtual station
    double speed = 1.0;
};

// --replay and --speed into `request`; the refusal's text when they are wrong or come
// with what a replay cannot take.
std::optional<QString> ReadReplay(const QCommandLineParser& parser, const SimulateOptions& o,
                                  SimulateRequest& request) {
    request.replayPath = parser.value(o.replay);
    if (parser.isSet(o.speed)) {
        if (request.replayPath.isEmpty()) {
            return QStringLiteral("--speed goes with --replay");
        }
        bool ok = false;
        request.speed = parser.value(o.speed).toDouble(&ok);
        if (!ok || !(request.speed >= 0.01 && request.speed <= 100)) {
            return "--speed needs a factor from 0.01 to 100, not '" + parser.value(o.speed) + "'";
        }
    }
    if (request.replayPath.isEmpty()) {
        return std::nullopt;
    }
    for (const QCommandLineOption& station : o.StationOptions()) {
        if (parser.isSet(station)) {
            return "--replay plays the trace's station: it goes with no --" +
                   station.names().front();
        }
    }
    return std::nullopt;
}

// --delivery, --pause-a and --gap-b into `station`; the refusal's text when one is wrong.
std::optional<QString> ReadTiming(const QCommandLineParser& parser, const SimulateOptions& o,
                                  StationConfig& station) {
    if (parser.isSet(o.delivery)) {
        const QString v = parser.value(o.delivery);
        const auto d = StationDeliveryFromName(v.toStdString());
        if (!d) {
            return "--delivery is burst, bytes or usb, not '" + v + "'";
        }
        station.delivery = *d;
    }
    for (const QCommandLineOption* option : {&o.pauseA, &o.gapB}) {
        if (!parser.isSet(*option)) {
            continue;
        }
        const QString v = parser.value(*option);
        bool ok = false;
        const int ms = v.toInt(&ok);
        if (!ok || ms < 0 || ms > 60'000) {
            return "--" + option->names().front() + " needs milliseconds from 0 to 60000, not '" +
                   v + "'";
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
            return "unknown fault '" + v + "' (see --help)";
        }
        station.fault = *f;
    }
    if (parser.isSet(o.faultTimes)) {
        const QString v = parser.value(o.faultTimes);
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok || n < 0) {
            return "--fault-times needs a count of 0 or more, not '" + v + "'";
        }
        station.faultTimes = n;
    }
    if (parser.isSet(o.faultOn)) {
        const QString v = parser.value(o.faultOn);
        const auto c = ParseCommand(v);
        if (!c) {
            return "--fault-on is one of 2A, E8, 60, 61, not '" + v + "'";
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
    if (request.serve.traceSecrets && !request.serve.trace) {
        return QStringLiteral("--trace-secrets goes with --trace");
    }
    request.serve.station.loopback = parser.isSet(o.loopback);
    if (parser.isSet(o.memory)) {
        request.serve.memoryPath = NativeName(parser.value(o.memory));
    }
    if (auto refused = ReadTiming(parser, o, request.serve.station)) {
        return refused;
    }
    if (auto refused = ReadFault(parser, o, request.serve.station)) {
        return refused;
    }
    if (auto refused = ReadReplay(parser, o, request)) {
        return refused;
    }
    request.linkPath = parser.value(o.link);
    request.portDevice = parser.value(o.port);
    if (request.linkPath.isEmpty() == request.portDevice.isEmpty()) {
        return QStringLiteral("give either --link PATH or --port DEVICE");
    }
    return std::nullopt;
}

// The largest trace --replay reads: hours of exchanges.
constexpr std::size_t kMaxTraceBytes = 64u << 20;

// The trace at `path`, read as the script of a replay; nothing, once the failure has been
// said on standard error.
std::optional<ReplayScript> ReadScript(FileAccess& files, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (const FileResult read = files.ReadPrefix(path, kMaxTraceBytes + 1, bytes);
        !read.Succeeded()) {
        std::cerr << SimulateReport::FileFailureText(path, read);
        return std::nullopt;
    }
    if (bytes.size() > kMaxTraceBytes) {
        std::cerr << "de4tool simulate: " << path << ": longer than a trace can be ("
                  << (kMaxTraceBytes >> 20) << " MiB)\n";
        return std::nullopt;
    }
    const TraceRead trace = ReadTrace({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!trace.trace) {
        std::cerr << "de4tool simulate: " << path << ": not a wire trace: " << trace.error << '\n';
        return std::nullopt;
    }
    return ScriptOf(*trace.trace);
}

// Serves the station, or the replay, until it is told to stop; the exit status.
int Serve(const SimulateRequest& request) {
    std::unique_ptr<FileAccess> files = MakeSystemFileAccess();
    std::optional<ReplayScript> script;
    const std::string tracePath = NativeName(request.replayPath);
    if (!request.replayPath.isEmpty() && !(script = ReadScript(*files, tracePath))) {
        return kExitFailure;
    }
    std::unique_ptr<StationLine> line =
        request.linkPath.isEmpty()
            ? MakePortLine(NativeName(request.portDevice), MakeSerialDevice())
            : MakePtyLine(NativeName(request.linkPath));
    SimulateReport report;
    if (script) {
        ReplayStation replay(std::move(*script), request.speed);
        const StationEnd end = ServeMachine(*line, replay, request.serve, report);
        return ReportReplay(replay, end, tracePath);
    }
    return ReportEnd(ServeStation(*line, *files, request.serve, report), request.serve.memoryPath);
}

int RunSimulate(const QStringList& args) {
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Plays a DE-4/ZE-4 station on a serial line: echoes 0x2A, takes an image after\n"
        "0xE8 (block A, 24 bytes, then block B, 6 bytes), answers 0x60 with its echo and,\n"
        "60 ms later, block A, and 0x61 with its echo and block B in one 7-byte frame\n"
        "(timings set by --pause-a and --gap-b); or, with --replay, plays back what a\n"
        "station did in a recorded wire trace.\n"
        "The line is one of --link (a pty of its own) and --port (a real serial port).\n"
        "Runs until interrupted (SIGINT, SIGTERM, SIGHUP), or until a replay goes off its\n"
        "trace, and then removes its link.");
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
    rules.moreHelp = FaultHelp();
    if (const auto status = ParseCommandLine(parser, args, options.help, rules)) {
        return *status;
    }
    SimulateRequest request;
    if (const auto refused = ReadRequest(parser, options, request)) {
        return UsageError(command, *refused, usage);
    }
    return Serve(request);
}

}  // namespace

DE4_COMMAND(simulate, "simulate",
            QT_TRANSLATE_NOOP(
                "Words", "грати радіостанцію на pty або послідовному порту, для тестів і навчання"),
            RunSimulate);

}  // namespace de4::tool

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
#include "station/StationLine.h"
#include "station/StationServer.h"
#include "station/VirtualStation.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/TextTable.h"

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
    }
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
    QCommandLineOption trace = Option(
        "trace", "Every byte in and out, with milliseconds since the start, on standard error.");

    QList<QCommandLineOption> All() const {
        return {help, link,  port,       memory,  delivery, pauseA,
                gapB, fault, faultTimes, faultOn, loopback, trace};
    }
    std::vector<QCommandLineOption> WithValues() const {
        return {link, port, memory, delivery, pauseA, gapB, fault, faultTimes, faultOn};
    }
};

// What the command line asks for.
struct SimulateRequest {
    StationServeOptions serve;
    QString linkPath;
    QString portDevice;
};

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
    request.linkPath = parser.value(o.link);
    request.portDevice = parser.value(o.port);
    if (request.linkPath.isEmpty() == request.portDevice.isEmpty()) {
        return QStringLiteral("give either --link PATH or --port DEVICE");
    }
    return std::nullopt;
}

// Serves the station until it is told to stop; the exit status.
int Serve(const SimulateRequest& request) {
    std::unique_ptr<StationLine> line =
        request.linkPath.isEmpty()
            ? MakePortLine(NativeName(request.portDevice), MakeSerialDevice())
            : MakePtyLine(NativeName(request.linkPath));
    std::unique_ptr<FileAccess> files = MakeSystemFileAccess();
    SimulateReport report;
    return ReportEnd(ServeStation(*line, *files, request.serve, report), request.serve.memoryPath);
}

int RunSimulate(const QStringList& args) {
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Plays a DE-4/ZE-4 station on a serial line: echoes 0x2A, takes an image after\n"
        "0xE8 (block A, 24 bytes, then block B, 6 bytes), answers 0x60 with its echo and,\n"
        "60 ms later, block A, and 0x61 with its echo and block B in one 7-byte frame\n"
        "(timings set by --pause-a and --gap-b).\n"
        "The line is one of --link (a pty of its own) and --port (a real serial port).\n"
        "Runs until interrupted (SIGINT, SIGTERM, SIGHUP) and then removes its link.");
    const SimulateOptions options;
    parser.addOptions(options.All());

    const QString usage =
        QStringLiteral("Usage: %1 (--link PATH | --port DEVICE) [OPTIONS]\n").arg(command);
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
            "play a station on a pty or a serial port, for tests and training", RunSimulate);

}  // namespace de4::tool

// de4tool simulate: a virtual DE-4/ZE-4 station on a pty (or a real port), for tests, for
// trying de4prog without a radio, and for training.
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <chrono>
#include <iostream>
#include <optional>

#include "files/FileAccess.h"
#include "platform/SerialDevices.h"
#include "platform/System.h"
#include "station/StationLine.h"
#include "station/StationServer.h"
#include "station/VirtualStation.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/TextTable.h"

namespace de4::tool {
namespace {

// The faults --fault takes, as a table for --help.
QString FaultHelp() {
    TextTable table(QStringLiteral("  "));
    // The rows come straight from kStationFaults, so a fault added to that table appears in the
    // help with no change here.
    for (const StationFaultName& f : kStationFaults) {
        table.Add({Q(f.name), Q(f.meaning)});
    }
    return QStringLiteral("Faults (--fault NAME):\n") + table.Text();
}

// Reads a command byte for --fault-on as hexadecimal, with or without 0x, and gives nothing for
// text that is not one of the station's four commands. Both "0x60" and "60" give 0x60, that is 96
// and not decimal 60.
std::optional<std::uint8_t> ParseCommand(QString text) {
    if (text.startsWith("0x", Qt::CaseInsensitive)) {
        text = text.mid(2);
    }
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    // At most two digits may remain once the prefix is off. This turns away padded forms such as
    // "060", and "0x0x60", whose second prefix toUInt would accept in base 16. Empty text fails
    // the conversion itself.
    if (!ok || text.size() > 2) {
        return std::nullopt;
    }
    // Two hexadecimal digits reach 0xFF at most, so the cast loses nothing. Without the length
    // test above, 0x160 would be cut down to 0x60 and pass as a command.
    const auto byte = static_cast<std::uint8_t>(value);
    if (byte != VirtualStation::CmdAttention && byte != VirtualStation::CmdWriteImage &&
        byte != VirtualStation::CmdReadBlockA && byte != VirtualStation::CmdReadBlockB) {
        return std::nullopt;
    }
    return byte;
}

// Turns the command line into StationServeOptions, then makes the line and the file access and
// hands all of it to ServeStation. Every option is checked before the line is made, so a refused
// command line touches neither a port nor a pty.
int RunSimulate(const QStringList& args) {
    // RunCommandLine has already joined the program and command names into this first element, so
    // usage and error messages show "de4tool simulate".
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Plays a DE-4/ZE-4 station on a serial line: echoes 0x2A, takes an image after\n"
        "0xE8 (block A, 24 bytes, then block B, 6 bytes), answers 0x60 with its echo and,\n"
        "60 ms later, block A, and 0x61 with its echo and block B in one 7-byte frame\n"
        "(timings set by --pause-a and --gap-b).\n"
        "The line is one of --link (a pty of its own) and --port (a real serial port).\n"
        "Runs until interrupted (SIGINT, SIGTERM, SIGHUP) and then removes its link.");
    // The options are named objects because they are used again below: registered with the parser,
    // listed as needing a value, and passed to isSet and value. Those with a value name take an
    // argument; help, loopback and trace are plain switches.
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption linkOption(
        QStringLiteral("link"),
        QStringLiteral("Create a pty and a symbolic link PATH to it; the pty's device is the "
                       "first line of standard output. Then run, e.g., de4prog --com1 PATH."),
        QStringLiteral("PATH"));
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Serve on a real serial port (the far end of a null-modem cable), 4800 "
                       "baud, even parity, 8 data bits, 1 stop bit."),
        QStringLiteral("DEVICE"));
    const QCommandLineOption memoryOption(
        QStringLiteral("memory"),
        QStringLiteral("Start from the file's image and write the memory back to it after "
                       "every programming (its band byte kept; VHF for a new file). Without it "
                       "the memory is the image of an empty sheet."),
        QStringLiteral("FILE.dat"));
    const QCommandLineOption deliveryOption(
        QStringLiteral("delivery"),
        QStringLiteral("How replies reach the tool: burst (each reply at once, the default), "
                       "bytes (a byte at a time, one every 2.29 ms: the line's character time), "
                       "usb (packets of up to 7 bytes every 16 ms)."),
        QStringLiteral("MODE"));
    const QCommandLineOption pauseAOption(
        QStringLiteral("pause-a"),
        QStringLiteral("Milliseconds from 0x60 to block A (default 60; 0 sends block A right "
                       "behind the echo)."),
        QStringLiteral("MS"));
    const QCommandLineOption gapBOption(
        QStringLiteral("gap-b"),
        QStringLiteral("Milliseconds from 0x61 to block B (default 0: block B comes with the "
                       "echo, one frame)."),
        QStringLiteral("MS"));
    const QCommandLineOption faultOption(QStringLiteral("fault"),
                                         QStringLiteral("Misbehave, one of the faults below."),
                                         QStringLiteral("NAME"));
    const QCommandLineOption faultTimesOption(
        QStringLiteral("fault-times"),
        QStringLiteral("The fault spoils only the first N exchanges (each begins with 0x2A), "
                       "then the station behaves (default: every exchange)."),
        QStringLiteral("N"));
    const QCommandLineOption faultOnOption(
        QStringLiteral("fault-on"),
        QStringLiteral("The fault touches only the answers to this command: 2A, E8, 60 or 61 "
                       "(hexadecimal, 0x optional)."),
        QStringLiteral("CMD"));
    const QCommandLineOption loopbackOption(
        QStringLiteral("loopback"),
        QStringLiteral("Be a jumper between receive and transmit instead of a station: every "
                       "byte comes back unchanged (with --delivery)."));
    const QCommandLineOption traceOption(
        QStringLiteral("trace"),
        QStringLiteral("Every byte in and out, with milliseconds since the start, on standard "
                       "error."));
    // An option must be in this list before parsing. The parser reports one left out as unknown
    // when the user types it, and isSet would be false for it.
    parser.addOptions({helpOption, linkOption, portOption, memoryOption, deliveryOption,
                       pauseAOption, gapBOption, faultOption, faultTimesOption, faultOnOption,
                       loopbackOption, traceOption});

    const QString usage =
        QStringLiteral("Usage: %1 (--link PATH | --port DEVICE) [OPTIONS]\n").arg(command);
    CommandLineRules rules{usage, StatusHelp::Station, 0};
    // Every option declared with a value name belongs here too, so a new one has to be added both
    // to this list and to addOptions.
    rules.valueRequired = {linkOption, portOption,  memoryOption,     deliveryOption, pauseAOption,
                           gapBOption, faultOption, faultTimesOption, faultOnOption};
    rules.moreHelp = FaultHelp();
    // A status ends the run here with that exit code, before any option value is looked at; an
    // empty result lets the command go on.
    if (const auto status = ParseCommandLine(parser, args, helpOption, rules)) {
        return *status;
    }
    // Each check below returns through this, so all refusals carry the same command name and usage
    // text and share UsageError's exit status.
    const auto refuse = [&](const QString& message) { return UsageError(command, message, usage); };

    // The fields start with the struct's own defaults, and each block below overwrites its field
    // only when the option was given. A default named in the help text above must therefore agree
    // with the one in StationServeOptions.
    StationServeOptions options;
    options.trace = parser.isSet(traceOption);
    options.station.loopback = parser.isSet(loopbackOption);
    if (parser.isSet(memoryOption)) {
        options.memoryPath = NativeName(parser.value(memoryOption));
    }
    if (parser.isSet(deliveryOption)) {
        const QString v = parser.value(deliveryOption);
        const auto d = StationDeliveryFromName(v.toStdString());
        if (!d) {
            return refuse("--delivery is burst, bytes or usb, not '" + v + "'");
        }
        options.station.delivery = *d;
    }
    if (parser.isSet(faultOption)) {
        const QString v = parser.value(faultOption);
        const auto f = StationFaultFromName(v.toStdString());
        if (!f) {
            return refuse("unknown fault '" + v + "' (see --help)");
        }
        options.station.fault = *f;
    }
    // toInt clears ok for text that is no number and for one too large for an int, so both get the
    // same refusal as a negative count. Zero is accepted and stored as it is.
    if (parser.isSet(faultTimesOption)) {
        const QString v = parser.value(faultTimesOption);
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok || n < 0) {
            return refuse("--fault-times needs a count of 0 or more, not '" + v + "'");
        }
        options.station.faultTimes = n;
    }
    // Both delays follow the same rules, so one loop serves them. It walks over pointers to the
    // options, and the address tells at the end which field to set: with --pause-a 1500, pauseA
    // becomes 1500 ms and gapB keeps its default.
    for (const QCommandLineOption* option : {&pauseAOption, &gapBOption}) {
        if (!parser.isSet(*option)) {
            continue;
        }
        const QString v = parser.value(*option);
        bool ok = false;
        const int ms = v.toInt(&ok);
        // Both ends are allowed: 0 and 60000 pass, -1 and 60001 are refused. The message takes the
        // option's name from the option itself, so it names the one at fault.
        if (!ok || ms < 0 || ms > 60'000) {
            return refuse("--" + option->names().front() +
                          " needs milliseconds from 0 to 60000, not '" + v + "'");
        }
        (option == &pauseAOption ? options.station.pauseA : options.station.gapB) =
            std::chrono::milliseconds(ms);
    }
    if (parser.isSet(faultOnOption)) {
        const QString v = parser.value(faultOnOption);
        const auto c = ParseCommand(v);
        if (!c) {
            return refuse("--fault-on is one of 2A, E8, 60, 61, not '" + v + "'");
        }
        options.station.faultCommand = *c;
    }
    const QString linkPath = parser.value(linkOption);
    const QString portDevice = parser.value(portOption);
    // The two are equal when both are missing or both are given, and either case is refused. The
    // values are compared rather than isSet, so an empty PATH or DEVICE counts as not given.
    if (linkPath.isEmpty() == portDevice.isEmpty()) {
        return refuse(QStringLiteral("give either --link PATH or --port DEVICE"));
    }

    // Exactly one of the two names is non-empty here, so an empty link path means the port was
    // chosen. The line and the file access are owned by this function and lent to ServeStation by
    // reference, so they last until it returns.
    std::unique_ptr<StationLine> line =
        linkPath.isEmpty() ? MakePortLine(NativeName(portDevice), MakeSerialDevice())
                           : MakePtyLine(NativeName(linkPath));
    std::unique_ptr<FileAccess> files = MakeSystemFileAccess();
    // Only 0 from ServeStation counts as success; any other value becomes kExitFailure, so its
    // exact number does not reach the shell.
    return ServeStation(*line, *files, options, std::cout, std::cerr) == 0 ? kExitOk : kExitFailure;
}

}  // namespace

// The name is the word typed after de4tool, the summary is its row in the command list, and
// RunSimulate is what the dispatcher calls.
DE4_COMMAND(simulate, "simulate",
            "play a station on a pty or a serial port, for tests and training", RunSimulate);

}  // namespace de4::tool

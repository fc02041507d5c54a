// de4tool doctor: why the station does not answer. Runs the port checks and prints one
// line for each, and for every failure the one thing to do.
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTextStream>
#include <algorithm>

#include "platform/Arguments.h"
#include "platform/PortChecks.h"
#include "platform/System.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/JsonOutput.h"

namespace de4::tool {
namespace {

const char* OutcomeWord(CheckOutcome outcome) {
    switch (outcome) {
        case CheckOutcome::Passed:
            return "passed";
        case CheckOutcome::Failed:
            return "failed";
        default:
            return "not-applicable";
    }
}

#ifndef _WIN32
// "com9" and the like: a COM name that only Windows gives a port.
bool IsComName(const std::string& name) {
    const QString text = NameText(name);
    return text.size() > 3 && text.startsWith(QLatin1String("com"), Qt::CaseInsensitive) &&
           std::all_of(text.begin() + 3, text.end(), [](QChar c) { return c.isDigit(); });
}
#endif

// The path the link would open for a --port argument: "ttyUSB0" is /dev/ttyUSB0 there. A
// name with a folder in it ("./loop") is that path, and so is a name that is there in
// the current folder, even as a link that leads nowhere; a COM name other than com1 and
// com2 is kept as given, for the device check to say what it is.
std::string DevicePath(const QString& argument) {
    std::string device = DeviceForArgument(NativeName(argument));
#ifndef _WIN32
    const QFileInfo here(NameText(device));
    if (device.find('/') == std::string::npos && !here.exists() && !here.isSymLink() &&
        !IsComName(device)) {
        device = "/dev/" + device;
    }
#endif
    return device;
}

// The findings, as one JSON object or as lines for people; the exit status.
int PrintChecks(const QString& command, const PortCheckOptions& options, bool json,
                bool portGiven) {
    const std::vector<PortCheck> checks = RunPortChecks(options);
    const bool ok = AllApplicablePassed(checks);
    if (json) {
        QJsonArray list;
        for (const PortCheck& c : checks) {
            list.append(QJsonObject{{QStringLiteral("name"), Utf8Text(c.name)},
                                    {QStringLiteral("outcome"), OutcomeWord(c.outcome)},
                                    {QStringLiteral("finding"), Utf8Text(c.finding)},
                                    {QStringLiteral("remedy"), Utf8Text(c.remedy)}});
        }
        QJsonObject o = SuccessJson(command);
        o.insert(QStringLiteral("ok"), ok);
        o.insert(QStringLiteral("device"), NameText(options.device));
        o.insert(QStringLiteral("checks"), list);
        PrintJson(o);
        return ok ? kExitOk : kExitFailure;
    }
    QTextStream out(stdout);
    out << "Checking " << NameText(options.device)
        << (portGiven ? QString() : QStringLiteral(" (com1; name another with --port)")) << ":\n";
    for (const PortCheck& c : checks) {
        out << Utf8Text(PortCheckText(c)) << '\n';
    }
    out << (ok ? "Every check that applies passed.\n"
               : "A check failed: do what it says under it, then run de4tool doctor again.\n");
    return ok ? kExitOk : kExitFailure;
}

int RunDoctor(const QStringList& args) {
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Checks the serial port and prints one line per check: passed, FAILED or n/a (does\n"
        "not apply here, and why), and under every failure the one thing to do. The checks:\n"
        "  device        the device is there (if not, which serial devices are)\n"
        "  access        this user may open it (its mode and group)\n"
        "  in use        no other process has it open or locked\n"
        "  brltty        brltty's udev rules do not claim common USB serial chips\n"
        "  ModemManager  ModemManager, which probes new serial adapters, is not running\n"
        "  line          the driver takes 4800 baud, even parity, 8 data bits, 1 stop bit\n"
        "                and reads them back (a pseudo-terminal has no such settings)\n"
        "  loopback      with --loopback: bytes sent come back unchanged and in time\n"
        "  station       with --station: the station echoes 0x2A (which changes nothing in\n"
        "                it); the reply time is printed\n"
        "--trace-file records what --loopback and --station send and receive.");
    const QCommandLineOption helpOption = HelpOption();
    parser.addOption(helpOption);
    QCommandLineOption portOption = PortOption();
    portOption.setDescription(portOption.description() +
                              QStringLiteral(" Default: com1's device."));
    parser.addOption(portOption);
    const QCommandLineOption loopbackOption(
        QStringLiteral("loopback"),
        QStringLiteral("Receive and transmit are joined by a jumper at the cable's far end: "
                       "check that bytes come back."));
    parser.addOption(loopbackOption);
    const QCommandLineOption stationOption(
        QStringLiteral("station"),
        QStringLiteral("A station is on the line: send 0x2A and expect its echo."));
    parser.addOption(stationOption);
    const QCommandLineOption jsonOption = JsonOption(
        QStringLiteral("Print one JSON object instead: \"device\", \"ok\" and \"checks\" (each "
                       "with name, outcome: passed, failed or not-applicable, finding and "
                       "remedy)."));
    parser.addOption(jsonOption);
    parser.addOptions(TraceOptions(false));
    const QString usage = QStringLiteral(
                              "Usage: %1 [--port DEVICE] [--loopback] [--station] [--json]\n"
                              "       [--trace-file FILE [--trace-secrets]]\n")
                              .arg(command);
    CommandLineRules rules{usage, StatusHelp::Plain, 0};
    rules.valueRequired = {portOption};
    if (const auto status = ParseCommandLine(parser, args, helpOption, rules)) {
        if (*status == kExitOk && parser.isSet(helpOption)) {
            QTextStream(stdout) << "\nExit status 1 means that a check that applies failed.\n";
        }
        return *status;
    }

    PortCheckOptions options;
    options.device =
        parser.isSet(portOption) ? DevicePath(parser.value(portOption)) : SystemDeviceName("com1");
    options.loopback = parser.isSet(loopbackOption);
    options.station = parser.isSet(stationOption);
    TraceRequest trace;
    if (auto refused = ReadTraceRequest(parser, false, trace)) {
        return UsageError(command, *refused, usage);
    }
    if (!trace.file.isEmpty() && !options.loopback && !options.station) {
        return UsageError(command,
                          QStringLiteral("--trace-file records what --loopback and --station "
                                         "send: give one of them"),
                          usage);
    }
    if (const auto refused =
            RefuseOutputOverInput(command, usage, WithTraceFile({}, trace), {JournalFile()})) {
        return *refused;
    }
    bool traceFailed = false;
    const std::unique_ptr<WireTrace> wire =
        WireTrace::Open(command, trace, NameText(options.device), traceFailed);
    if (traceFailed) {
        return kExitFailure;
    }
    options.trace = wire ? &wire->Recorder() : nullptr;
    return PrintChecks(command, options, parser.isSet(jsonOption), parser.isSet(portOption));
}

}  // namespace

DE4_COMMAND(doctor, "doctor",
            QT_TRANSLATE_NOOP(
                "de4tool",
                "перевірити послідовний порт, систему й кабель: чому радіостанція не відповідає"),
            RunDoctor);

}  // namespace de4::tool

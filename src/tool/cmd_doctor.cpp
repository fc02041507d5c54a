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
#include "tool/Words.h"

namespace de4::tool {
namespace {

// These words are for programs reading the JSON and are not translated; the help of --json names
// the same three, so changing one means changing both. The default also gives a word to an outcome
// without a case of its own.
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
    // The length test demands at least one character after "com", since all_of is true for an
    // empty range: "COM9" passes, while "com" and "com9a" do not.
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
    // "ttyUSB0" has no slash and is normally not in the current folder, so it becomes
    // "/dev/ttyUSB0", while "com9" stays as it is. The link test is separate because exists()
    // follows a symbolic link and is false when its target is gone.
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
    // The checks run once, before any output, and both forms of output are made from this one
    // list.
    const std::vector<PortCheck> checks = RunPortChecks(options);
    const bool ok = AllApplicablePassed(checks);
    if (json) {
        QJsonArray list;
        for (const PortCheck& c : checks) {
            // Source() gives the text before translation, so the JSON stays Ukrainian in any
            // interface language, as the help of --json promises.
            list.append(QJsonObject{{QStringLiteral("name"), Utf8Text(c.name)},
                                    {QStringLiteral("outcome"), OutcomeWord(c.outcome)},
                                    {QStringLiteral("finding"), Utf8Text(c.finding.Source())},
                                    {QStringLiteral("remedy"), Utf8Text(c.remedy.Source())}});
        }
        // The object starts as a success even if a check failed, because the command did its work;
        // the result of the checks is in "ok" and in the exit status.
        QJsonObject o = SuccessJson(command);
        o.insert(QStringLiteral("ok"), ok);
        o.insert(QStringLiteral("device"), NameText(options.device));
        o.insert(QStringLiteral("checks"), list);
        PrintJson(o);
        return ok ? kExitOk : kExitFailure;
    }
    QTextStream out(stdout);
    // The hint about --port is shown only when the device was the default; the device name is
    // filled into whichever sentence was chosen.
    out << (portGiven ? Words::tr("Перевіряю %1:\n")
                      : Words::tr("Перевіряю %1 (com1; інший назвіть через --port):\n"))
               .arg(NameText(options.device));
    for (const PortCheck& c : checks) {
        out << Utf8Text(PortCheckText(c)) << '\n';
    }
    out << (ok ? Words::tr("Усі перевірки, що стосуються цього, пройдено.\n")
               : Words::tr("Перевірка не пройшла: зробіть те, що сказано під нею, і запустіть "
                           "de4tool doctor знову.\n"));
    return ok ? kExitOk : kExitFailure;
}

// The order matters: the arguments are judged first, then the trace file is opened, and only then
// do the checks run. A usage error therefore ends the command before a trace file is opened or the
// port is tried.
int RunDoctor(const QStringList& args) {
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(Words::tr(
        "Перевіряє послідовний порт і друкує рядок на кожну перевірку: гаразд, ПОМИЛКА або н/з\n"
        "(не стосується цього випадку, і чому), а під кожною помилкою — одне, що треба зробити.\n"
        "Перевірки:\n"
        "  пристрій      пристрій є (якщо ні — які послідовні пристрої є)\n"
        "  доступ        цей користувач може його відкрити (його права й група)\n"
        "  зайнятість    жоден інший процес не відкрив і не заблокував його\n"
        "  brltty        правила udev програми brltty не забирають поширених USB-послідовних "
        "чипів\n"
        "  ModemManager  ModemManager, що випробовує нові послідовні адаптери, не працює\n"
        "  лінія         драйвер бере 4800 бод, перевірку на парність, 8 біт даних, 1 стоповий\n"
        "                біт і читає їх назад (у псевдотерміналу таких налаштувань немає)\n"
        "  петля         з --loopback: надіслані байти повертаються без змін і вчасно\n"
        "  радіостанція  з --station: радіостанція повторює 0x2A (це нічого в ній не змінює);\n"
        "                друкується час відповіді\n"
        "--trace-file записує те, що надсилають і отримують --loopback і --station."));
    const QCommandLineOption helpOption = HelpOption();
    parser.addOption(helpOption);
    QCommandLineOption portOption = PortOption();
    // The default is added to the description here because it belongs to this command: it must
    // agree with the com1 chosen below when --port is absent.
    portOption.setDescription(portOption.description() + Words::tr(" Типово: пристрій com1."));
    parser.addOption(portOption);
    const QCommandLineOption loopbackOption(
        QStringLiteral("loopback"), Words::tr("Прийом і передачу з'єднано перемичкою на дальньому "
                                              "кінці кабелю: перевірити, що байти повертаються."));
    parser.addOption(loopbackOption);
    const QCommandLineOption stationOption(
        QStringLiteral("station"),
        Words::tr("Радіостанція на лінії: надіслати 0x2A і чекати її відлуння."));
    parser.addOption(stationOption);
    const QCommandLineOption jsonOption = JsonOption(
        Words::tr("Натомість надрукувати один об'єкт JSON: \"device\", \"ok\" і \"checks\" (у "
                  "кожної name, outcome: passed, failed або not-applicable, finding і remedy; "
                  "тексти українською в будь-якій мові)."));
    parser.addOption(jsonOption);
    parser.addOptions(TraceOptions(false));
    const QString usage =
        Words::tr(
            "Використання: %1 [--port ПРИСТРІЙ] [--loopback] [--station] [--json]\n"
            "              [--trace-file ФАЙЛ [--trace-secrets]]\n")
            .arg(command);
    // The 0 says that this command takes no operands; the device is named through --port.
    CommandLineRules rules{usage, StatusHelp::Plain, 0};
    rules.valueRequired = {portOption};
    if (const auto status = ParseCommandLine(parser, args, helpOption, rules)) {
        // Adds a paragraph below the help that has just been printed. Both conditions are needed
        // so that it does not follow a usage error that happened to come with the help option.
        if (*status == kExitOk && parser.isSet(helpOption)) {
            QTextStream(stdout) << Words::tr(
                "\n"
                "Код завершення 1 означає, що перевірка, яка стосується цього випадку, не "
                "пройшла.\n");
        }
        return *status;
    }

    PortCheckOptions options;
    // Only a name the user gave goes through the path rules of DevicePath; the default is asked
    // for as the system's own name for com1.
    options.device =
        parser.isSet(portOption) ? DevicePath(parser.value(portOption)) : SystemDeviceName("com1");
    options.loopback = parser.isSet(loopbackOption);
    options.station = parser.isSet(stationOption);
    TraceRequest trace;
    // The returned value is the text of a refusal; when there is none, trace holds what was asked
    // for, with an empty file name if no trace is wanted.
    if (auto refused = ReadTraceRequest(parser, false, trace)) {
        return UsageError(command, *refused, usage);
    }
    // Only the loopback and station checks send bytes, so without either of them there would be
    // nothing to record.
    if (!trace.file.isEmpty() && !options.loopback && !options.station) {
        return UsageError(command,
                          Words::tr("--trace-file записує те, що надсилають --loopback і "
                                    "--station: задайте одне з них"),
                          usage);
    }
    // The trace is the output here and the journal is the file to be spared: naming the journal as
    // the trace file is refused before anything is opened.
    if (const auto refused =
            RefuseOutputOverInput(command, usage, WithTraceFile({}, trace), {JournalFile()})) {
        return *refused;
    }
    // A null wire is also the ordinary result when no trace was requested, so a failure to open
    // has to come back through this separate flag.
    bool traceFailed = false;
    const std::unique_ptr<WireTrace> wire =
        WireTrace::Open(command, trace, NameText(options.device), traceFailed);
    if (traceFailed) {
        return kExitFailure;
    }
    // The options hold a plain pointer into the object owned by wire. It must live until
    // PrintChecks returns, which it does as a local of this function; a null pointer means that
    // nothing is recorded.
    options.trace = wire ? &wire->Recorder() : nullptr;
    return PrintChecks(command, options, parser.isSet(jsonOption), parser.isSet(portOption));
}

}  // namespace

// As with the other commands, the summary is only marked for translation here, under the context
// "Words".
DE4_COMMAND(doctor, "doctor",
            QT_TRANSLATE_NOOP(
                "Words",
                "перевірити послідовний порт, систему й кабель: чому радіостанція не відповідає"),
            RunDoctor);

}  // namespace de4::tool

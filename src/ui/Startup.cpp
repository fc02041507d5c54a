#include "ui/Startup.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ProgramVersion.h"
#include "link/SerialCommPort.h"
#include "platform/System.h"
#include "ui/FileDialogs.h"
#include "ui/MainForm.h"
#include "ui/PortButton.h"
#include "ui/PortChoice.h"
#include "ui/Translations.h"
#include "ui/UserSettings.h"
#include "ui/WindowCommands.h"
#include "ui/WindowStyle.h"

namespace de4 {
namespace {

const QString kCom1Option = QStringLiteral("com1");
const QString kCom2Option = QStringLiteral("com2");
const QString kClassicOption = QStringLiteral("classic");
const QString kLangOption = QStringLiteral("lang");
const char* const kUsage =
    "Usage: de4prog [--com1 DEVICE] [--com2 DEVICE] [--classic] [FILE.dat]\n";

QString DeviceArgument(const QString& device) {
    return NameText(DeviceForArgument(NativeName(device)));
}

std::unique_ptr<CommPort> SystemPort(const StartOptions& options) {
    std::unique_ptr<SerialCommPort> port = MakeSystemCommPort();
    port->SetDevice(std::string(PortNameOf(PortButton::Com1)), NativeName(options.com1Device));
    port->SetDevice(std::string(PortNameOf(PortButton::Com2)), NativeName(options.com2Device));
    return port;
}

void Print(std::FILE* stream, const std::string& text) {
    ReachParentConsole();
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// The window's dialogs, with the open dialog answered once by the file the command line
// named: "ЧИТАННЯ" then opens that file as if it had been chosen.
class StartFileDialogs final : public FileDialogs {
  public:
    StartFileDialogs(std::unique_ptr<FileDialogs> dialogs, QString startFile)
        : dialogs_(std::move(dialogs)), startFile_(std::move(startFile)) {}

    std::optional<QString> AskSaveName() override { return dialogs_->AskSaveName(); }
    std::optional<QString> AskOpenName() override {
        if (!startFile_.isEmpty()) {
            // The exchange empties startFile_ while handing it out, so the next call goes to the
            // wrapped dialogs.
            return std::exchange(startFile_, QString());
        }
        return dialogs_->AskOpenName();
    }
    void FileUsed(const QString& name) override { dialogs_->FileUsed(name); }

  private:
    std::unique_ptr<FileDialogs> dialogs_;
    QString startFile_;
};

int UsageError(const QString& message) {
    Print(stderr, "de4prog: " + NativeName(message) + "\n" + kUsage + "Try 'de4prog --help'.\n");
    return 2;
}

// An option of the toolkit's own: a single dash and a word (-platform, -style, -reverse).
bool IsToolkitOption(const QString& argument) {
    // The size test leaves a lone "-" and one-letter options to the parser: "-h" has size 2 and
    // fails it, "-style" has 6 and passes.
    return argument.size() > 2 && argument.startsWith('-') && !argument.startsWith("--");
}

// Qt's painter spreads a fill of more than 95 lines (a group box's frame, a column of
// grid lines) over the threads of the global pool, which it starts for that, as many as
// there are processors, each idle for half a minute after. The window's fills take a
// fraction of a millisecond: one helper thread, gone a second after its last fill. The
// program starts nothing else on the global pool.
void KeepThePainterToOneHelper() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(1000);
}

// What the start does once the window is on the screen: `job` runs once the window's
// first exposure has been painted (or, should it never be exposed, after a while), then
// whatever waited for it (WhenStarted).
class AfterFirstPaint final : public QObject {
  public:
    static constexpr int kGiveUpMs = 1000;

    AfterFirstPaint(QWidget& window, std::function<void()> job)
        : QObject(&window), job_(std::move(job)) {
        setObjectName(QStringLiteral("AfterFirstPaint"));
        QWindow* native = window.windowHandle();
        if (native != nullptr && native->isExposed()) {
            QTimer::singleShot(0, this, &AfterFirstPaint::Run);  // painted as it was shown
        } else if (native != nullptr) {
            native->installEventFilter(this);
        }
        QTimer::singleShot(kGiveUpMs, this, &AfterFirstPaint::Run);
    }

    // `then` after the job, or at once when the job has run.
    void Then(std::function<void()> then) {
        if (ran_) {
            then();
        } else {
            then_.push_back(std::move(then));
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window paints its exposure as it takes the event: the job comes after.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, &AfterFirstPaint::Run);
        }
        return false;
    }

  private:
    void Run() {
        if (ran_) {
            return;
        }
        ran_ = true;
        job_();
        for (const std::function<void()>& then : then_) {
            then();
        }
        deleteLater();
    }

    std::function<void()> job_;
    std::vector<std::function<void()>> then_;
    bool ran_ = false;
};

// The device each port button opens: the one --com1 / --com2 named, else the adapter
// remembered for the button where it is plugged in now, else the platform's port of its
// name, with a note on the button when the remembered adapter is missing. The system's
// serial devices are listed only when an adapter is remembered for a button that no
// option names.
void OpenRememberedAdapters(TMainForm& window, WindowCommands& commands,
                            const StartOptions& options) {
    std::optional<QList<PresentPort>> present;
    for (const PortButton button : kPortButtons) {
        const QString& named = IndexOf(button) == 0 ? options.com1Device : options.com2Device;
        const QString adapter = RememberedAdapter(button);
        if (!named.isEmpty() || adapter.isEmpty()) {
            continue;
        }
        if (!present) {
            present = PresentPorts();
        }
        if (const std::optional<QString> found = DeviceOfAdapter(adapter, *present)) {
            commands.SetPortDevice(button, NativeName(*found));
        } else {
            window.SetPortNote(button, QStringLiteral("Запам'ятований адаптер %1 не під'єднано")
                                           .arg(RememberedDevice(button)));
        }
    }
}

}  // namespace

void WhenStarted(TMainForm& window, std::function<void()> then) {
    auto* pending = dynamic_cast<AfterFirstPaint*>(
        window.findChild<QObject*>(QStringLiteral("AfterFirstPaint"), Qt::FindDirectChildrenOnly));
    if (pending != nullptr) {
        pending->Then(std::move(then));
    } else {
        then();
    }
}

void AddStartOptions(QCommandLineParser& parser) {
#ifdef _WIN32
    const QString com1Help = QStringLiteral(
        "The port the \"Com1\" button opens (default %1): COM3, \\\\.\\COM12 (de4tool ports "
        "lists them).");
#else
    const QString com1Help = QStringLiteral(
        "The device the \"Com1\" button opens (default %1): a serial port such as /dev/ttyUSB0 "
        "or /dev/serial/by-id/..., or the link of a virtual station (de4tool simulate --link "
        "PATH).");
#endif
    const QString com2Help = QStringLiteral("The device the \"Com2\" button opens (default %1).");
    parser.addOption(QCommandLineOption(
        kCom1Option,
        com1Help.arg(QString::fromStdString(SystemDeviceName(PortNameOf(PortButton::Com1)))),
        QStringLiteral("DEVICE")));
    parser.addOption(QCommandLineOption(
        kCom2Option,
        com2Help.arg(QString::fromStdString(SystemDeviceName(PortNameOf(PortButton::Com2)))),
        QStringLiteral("DEVICE")));
    parser.addOption(QCommandLineOption(
        kClassicOption,
        QStringLiteral("The window exactly as it was designed: the six commands alone on the "
                       "menu bar, without \"СЕРВІС\" (undo, redo and the settings).")));
    parser.addOption(QCommandLineOption(
        kLangOption,
        QStringLiteral("The language of the window: en or uk (default: the setting, else English "
                       "when LC_ALL, LC_MESSAGES or LANG asks for it, else Ukrainian)."),
        QStringLiteral("en|uk")));
    parser.addPositionalArgument(
        QStringLiteral("FILE.dat"),
        QStringLiteral("A parameter file to open on the sheet at the start, as \"ЧИТАННЯ\" "
                       "opens one."),
        QStringLiteral("[FILE.dat]"));
}

StartOptions StartOptionsFrom(const QCommandLineParser& parser) {
    StartOptions options;
    if (parser.isSet(kCom1Option)) {
        options.com1Device = DeviceArgument(parser.value(kCom1Option));
    }
    if (parser.isSet(kCom2Option)) {
        options.com2Device = DeviceArgument(parser.value(kCom2Option));
    }
    if (!parser.positionalArguments().isEmpty()) {
        options.file = NativeName(parser.positionalArguments().front());
    }
    options.classic = parser.isSet(kClassicOption);
    options.language = parser.value(kLangOption);
    return options;
}

std::optional<int> ReadCommandLine(const QStringList& args, bool toolkitStarted,
                                   StartOptions& options) {
    if (!toolkitStarted) {
        for (const QString& argument : args.mid(1)) {
            if (argument == QLatin1String("--")) {
                break;
            }
            if (IsToolkitOption(argument)) {
                return std::nullopt;  // read once the toolkit has taken its own
            }
        }
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Sets up DE-4 and ZE-4 radio stations: fill in the parameter sheet, write it into a "
        "station over a serial line, read a station back, keep sheets in .dat files."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    AddStartOptions(parser);
    if (!parser.parse(args)) {
        return UsageError(parser.errorText());
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        const QString text = parser.helpText();
        Print(stdout, kUsage + NativeName(text.mid(text.indexOf('\n') + 1)));
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout, std::string("de4prog ") + kProgramVersion + "\n");
        return 0;
    }
    for (const QString& name : {kCom1Option, kCom2Option}) {
        if (parser.values(name).size() > 1) {
            return UsageError(QStringLiteral("--%1 given more than once").arg(name));
        }
    }
    if (parser.positionalArguments().size() > 1) {
        return UsageError(QStringLiteral("one file at a time"));
    }
    if (parser.isSet(kLangOption) && !LanguageNamed(parser.value(kLangOption))) {
        return UsageError(QStringLiteral("--lang takes en or uk"));
    }
    options = StartOptionsFrom(parser);
    return std::nullopt;
}

Language WindowLanguage(const StartOptions& options) {
    if (const std::optional<Language> asked = LanguageNamed(options.language)) {
        return *asked;
    }
    const QSettings settings = UserSettings();
    if (const std::optional<Language> set =
            LanguageNamed(settings.value(kLanguageKey).toString())) {
        return *set;
    }
    return LanguageOfEnvironment();
}

int RunDe4prog(QApplication& app, const StartOptions& options) {
    KeepThePainterToOneHelper();
    SetUpApplication();
    const Language language = WindowLanguage(options);
    if (language == Language::Ukrainian) {
        InstallQtTranslations();
    } else if (!InstallCatalogue(app, QStringLiteral("de4prog"), language)) {
        qWarning("de4prog: the English catalogue de4prog_en.qm is missing in %s",
                 qPrintable(TranslationsFolder()));
    }
    // Created first, so it is the main window: closing it ends the program.
    TMainForm MainForm(nullptr, nullptr, options.classic ? WindowLook::Classic : WindowLook::Full);
    MainForm.SetInstance(options.instance);
    std::unique_ptr<FileDialogs> dialogs = std::make_unique<QtFileDialogs>(&MainForm);
    if (!options.file.empty()) {
        dialogs = std::make_unique<StartFileDialogs>(std::move(dialogs), NameText(options.file));
    }
    WindowCommands commands(MainForm, SystemPort(options), MakeSystemFileAccess(),
                            std::move(dialogs));
    MainForm.SetCommands(&commands);
    MainForm.show();
    // Once the window is up: the adapters remembered for the buttons. The About box is
    // made by "ПРО ПРОГРАМУ" (N6Click), the first time it is asked for.
    new AfterFirstPaint(MainForm, [&MainForm, &commands, &options] {
        OpenRememberedAdapters(MainForm, commands, options);
    });
    if (!options.file.empty()) {
        // "ЧИТАННЯ" once the window is up, so that an error box stands over the window.
        WhenStarted(MainForm,
                    [&MainForm] { QTimer::singleShot(0, &MainForm, &TMainForm::N3Click); });
    }
    app.exec();
    MainForm.SetCommands(nullptr);
    return 0;
}

}  // namespace de4

/*
 * Carries out the main window's commands: programming and reading a station, saving and loading
 * the sheet, fetching a record for comparison, printing, and choosing or watching the port. A
 * station command refuses to start while an exchange runs, then sets up a journal observer, runs
 * the job over link_, and ends by resuming the port watch. File commands go through the dialogs
 * and the file layer, and touch the sheet or its remembered file name only after every question
 * and error is past. The journal and the programming options are looked up from the settings at
 * each use, so a change there applies to the next command.
 */
#include "ui/WindowCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <string>
#include <vector>

#include "commands/Commands.h"
#include "commands/RecordCheck.h"
#include "commands/StationJobs.h"
#include "csv/Csv.h"
#include "csv/RecordFile.h"
#include "csv/SheetCsv.h"
#include "files/ParamFile.h"
#include "image/Codec.h"
#include "journal/JournalObserver.h"
#include "link/SerialCommPort.h"
#include "platform/Arguments.h"
#include "platform/SameFile.h"
#include "text/Hex.h"
#include "ui/MainForm.h"
#include "ui/ProgrammingBoxes.h"
#include "ui/UserSettings.h"

namespace de4 {
namespace {

QString DeviceText(const CommPort& port, std::string_view portName) {
    return QString::fromStdString(port.DeviceName(portName));
}

QString DeviceText(const CommPort& port, PortButton button) {
    return DeviceText(port, PortNameOf(button));
}

// The name as the file layer takes it: a name from the dialog in the system's encoding
// of file names, and one from the command line byte for byte as it was given.
std::string FileName(const QString& name) {
    return NativeName(name);
}

// The sheet table of one row that saving `record` as CSV writes: the field keys, then
// their values.
std::string TableOfRecord(const TParamFileRecord& record) {
    // A scratch sheet turns the record into cells, so the form's own sheet is not touched.
    ParamSheet sheet;
    csv::ResetSheet(sheet);
    csv::ShowRecord(sheet, record);
    return csv::WriteTable({csv::SheetKeys(), csv::SheetCells(sheet)});
}

QString HexText(std::uint8_t byte) {
    return QString::fromStdString(HexByte(byte));
}

// What is wrong with a file that is no record as "ЗАПИС" saves one, each fault on a line
// of its own.
QString RecordFaultsText(const QString& name, const LoadedRecord& loaded) {
    // The image is needed for the checksum faults: the sums are computed over it anew and set
    // beside the bytes stored in it.
    const TParamImage image = loaded.record.Image();
    QString text = QStringLiteral(
                       "Файл %1 не схожий на файл параметрів, записаний цією "
                       "програмою:\n")
                       .arg(name);
    for (const RecordFault fault : loaded.faults) {
        switch (fault) {
            case RecordFault::LongerThanRecord:
                text += QStringLiteral("\n- він довший за %1 байт").arg(kRecordSize);
                break;
            case RecordFault::UnknownBand:
                text += QStringLiteral("\n- байт діапазону %1: ні 1 (УКХ), ні 0 (КХ)")
                            .arg(HexText(loaded.record.BandByte()));
                break;
            case RecordFault::WrongChecksumA:
            case RecordFault::WrongChecksumB: {
                const bool a = fault == RecordFault::WrongChecksumA;
                // The first value is the byte stored in the file, the second the sum computed from
                // the block.
                text += QStringLiteral("\n- контрольна сума блока %1 %2, а сума блока %3")
                            .arg(a ? QLatin1Char('A') : QLatin1Char('B'))
                            .arg(HexText(image[a ? kOffsetChecksumA : kOffsetChecksumB]),
                                 HexText(a ? ComputeChecksumA(image) : ComputeChecksumB(image)));
                break;
            }
        }
    }
    return text;
}

// The question before such a file is loaded.
QString RecordFaultsQuestion(const QString& name, const LoadedRecord& loaded) {
    return RecordFaultsText(name, loaded) + QStringLiteral("\n\nЗавантажити його все одно?");
}

// The journal, told of each exchange of a safe programming, and the link's host, told
// which part of the job the exchange is.
class JobParts final : public ExchangeObserver {
  public:
    JobParts(ExchangeObserver& journal, WindowLinkHost& host, bool verify)
        : journal_(journal), host_(host), verify_(verify) {}
    // Whatever way the job ends, the host is put back to AsDesigned, so the next exchange is not
    // taken for a part of this one.
    ~JobParts() override { host_.Enter(JobPart::AsDesigned); }
    JobParts(const JobParts&) = delete;
    JobParts& operator=(const JobParts&) = delete;

    void ExchangeBegins(StationExchange exchange) override {
        // The host learns the part before the journal hears of the exchange, and so before any of
        // its lines are reported.
        host_.Enter(PartOf(exchange));
        journal_.ExchangeBegins(exchange);
    }
    void ExchangeDone(const ExchangeLine& line) override { journal_.ExchangeDone(line); }
    BackupKept KeepBackup(const TParamFileRecord& held, const std::string& label) override {
        return journal_.KeepBackup(held, label);
    }

  private:
    JobPart PartOf(StationExchange exchange) const {
        switch (exchange) {
            case StationExchange::Read:
                return JobPart::ReadFirst;
            case StationExchange::Program:
                // A write that will be read back is a part of its own, because its success may not
                // be announced until the comparison has matched.
                return verify_ ? JobPart::WriteBeforeVerify : JobPart::Write;
            case StationExchange::Verify:
                break;
        }
        return JobPart::Verify;
    }

    ExchangeObserver& journal_;
    WindowLinkHost& host_;
    bool verify_;
};

// The exchanges of one job as one for the window: locked, and the exchange panel shown,
// from the first to the last, the question between them included.
class ExchangesAsOne {
  public:
    // The constructor and destructor pair the two host calls, so the window is released on every
    // way out of the scope.
    explicit ExchangesAsOne(LinkHost& host) : host_(host) { host_.ExchangeStarted(); }
    ~ExchangesAsOne() { host_.ExchangeFinished(); }
    ExchangesAsOne(const ExchangesAsOne&) = delete;
    ExchangesAsOne& operator=(const ExchangesAsOne&) = delete;

  private:
    LinkHost& host_;
};

}  // namespace

// traced_ refers to the port owned by port_, and link_ to traced_ and host_. Members are
// initialised in the order the class declares them, so those declarations must keep port_ before
// traced_, and both traced_ and host_ before link_. The link is given traced_, the same object the
// exchange traces are attached to, not the bare port.
WindowCommands::WindowCommands(TMainForm& form, std::unique_ptr<CommPort> port,
                               std::unique_ptr<FileAccess> files,
                               std::unique_ptr<FileDialogs> dialogs)
    : form_(form),
      port_(std::move(port)),
      traced_(*port_),
      files_(std::move(files)),
      dialogs_(std::move(dialogs)),
      host_(form),
      link_(traced_, host_),
      context_(journal::CurrentContext()) {
    ShowPortDevices();
    portWatch_.setInterval(kPortWatchMs);
    // The watch is only prepared here; WatchPort starts it once a port may be open.
    QObject::connect(&portWatch_, &QTimer::timeout, &portWatch_, [this] { LookAtPort(); });
    // What a journal server has not confirmed goes again every minute, whatever journal the
    // settings name by then.
    journalResend_.setInterval(kJournalResendMs);
    QObject::connect(&journalResend_, &QTimer::timeout, &journalResend_, [this] {
        // A journal kept in a file has nothing to send again, so the tick passes it by.
        if (journal::IsServerLocation(Journal().Location())) {
            Journal().SendPending();
        }
    });
    journalResend_.start();
}

// A non-empty DE4_JOURNAL overrides the setting; with neither, the default place is used. A server
// location from the setting is returned as it is, while a folder gets the file name added:
// "/home/u/log" becomes "/home/u/log/journal.jsonl".
QString WindowJournalLocation() {
    if (!qEnvironmentVariableIsEmpty("DE4_JOURNAL")) {
        return journal::JournalLocation();
    }
    const QString place = ReadProgrammingSettings().journalFolder;
    if (place.isEmpty()) {
        return journal::JournalLocation();
    }
    return journal::IsServerLocation(place) ? place
                                            : QDir(place).filePath(QStringLiteral("journal.jsonl"));
}

WindowCommands::~WindowCommands() = default;

// Starts from the context taken at construction and fills in the port as it is now, since the user
// may have pressed the other button since. The serial is looked up by the device, so the device
// has to be set first.
journal::Context WindowCommands::ExchangeContext() const {
    journal::Context context = context_;
    context.port = QString::fromStdString(link_.PortName);
    context.device = DeviceText(*port_, link_.PortName);
    context.serial = journal::AdapterSerial(context.device);
    return context;
}

// The journal is made at first use and made again when the settings name another place. The
// returned reference therefore holds only until a call that finds a changed location; callers
// should fetch it anew, not store it.
journal::Journal& WindowCommands::Journal() {
    const QString location = WindowJournalLocation();
    if (journal_ == nullptr || journal_->Location() != location) {
        journal_ = std::make_unique<journal::Journal>(location, [this](const QString& text) {
            form_.ShowMessage(QMessageBox::Warning, TMainForm::Caption(), text + '.');
        });
    }
    return *journal_;
}

bool WindowCommands::Program() {
    if (link_.ExchangeRunning()) {
        return false;
    }
    const ProgrammingSettings settings = ReadProgrammingSettings();
    // Starts with the extras off and switches on just what the settings ask for.
    ProgramOptions options = ProgramOptions::Bare();
    options.readFirst = settings.backup;
    options.verify = settings.verify;
    options.file = FileName(sheetFile_);
    options.backupBand = BandByte(form_.Sheet().ChosenBand());
    // Called when the station's held record has bad checksums; the question names the backup's
    // path, and a No ends the job as Withheld.
    options.despiteBadChecksums = [this](const ReadOutcome&, const BackupKept& backup) {
        return form_.AskToGoOn(BadChecksumsQuestion(backup.path));
    };
    journal::JournalObserver observer(Journal(), ExchangeContext());
    KeepLines(observer);
    ExchangeTrace trace(traced_, *files_, settings.traceFolder, "program",
                        DeviceText(*port_, link_.PortName));
    ProgramOutcome outcome;
    // With a read before or after the write, the job has several exchanges, which are joined into
    // one for the window. With both off there is nothing to join, so the observer is passed
    // directly and the host stays AsDesigned.
    if (options.readFirst || options.verify) {
        JobParts parts(observer, host_, options.verify);
        // Declared after parts, so it is destroyed first: the window hears that the exchanges are
        // finished before the host goes back to AsDesigned. Both are gone before TellProgramEnd
        // shows a box.
        const ExchangesAsOne whole(host_);
        outcome = ProgramSheet(link_, parts, form_.Sheet(), options);
    } else {
        outcome = ProgramSheet(link_, observer, form_.Sheet(), options);
    }
    // The trace is completed before TellTrace asks it for a problem.
    trace.Finish();
    TellProgramEnd(outcome, options);
    TellTrace(trace);
    WatchPort();
    return outcome.end == ProgramEnd::Done;
}

// Shows only what has not been told elsewhere. The ends that were already reported, or that the
// user chose, fall through to a silent break, so a new ProgramEnd value needs a decision here on
// who tells it.
void WindowCommands::TellProgramEnd(const ProgramOutcome& outcome, const ProgramOptions& options) {
    const auto warn = [this](const QString& text) {
        form_.ShowMessage(QMessageBox::Warning, TMainForm::Caption(), text);
    };
    switch (outcome.end) {
        case ProgramEnd::Done:
            if (options.verify) {
                form_.ShowDone(LinkExchange::Programming);  // held until the read-back matched
            }
            break;
        case ProgramEnd::BackupFailed:
            warn(BackupFailedText(outcome.backup.error));
            break;
        case ProgramEnd::VerifyReadFailed:
            warn(VerifyFailedText(outcome.result));
            // A port that could not be opened for the read-back gets the port message as well,
            // after the text on the failed verification.
            if (outcome.result.failure == LinkFailure::OpenFailed) {
                form_.ShowPortNotOpen();
            }
            break;
        case ProgramEnd::VerifyDiffers:
            warn(DifferencesText(outcome.differences));
            break;
        case ProgramEnd::ReadFirstFailed:  // the link told why
        case ProgramEnd::ProgramFailed:
        case ProgramEnd::Withheld:  // the user answered No
        case ProgramEnd::Busy:
            break;
    }
}

bool WindowCommands::ReadMemory() {
    if (link_.ExchangeRunning()) {
        return false;
    }
    // The sheet changes only on success, after the box.
    journal::JournalObserver observer(Journal(), ExchangeContext());
    KeepLines(observer);
    ExchangeTrace trace(traced_, *files_, ReadProgrammingSettings().traceFolder, "read",
                        DeviceText(*port_, link_.PortName));
    const ReadOutcome read = ReadStationOntoSheet(link_, observer, form_.Sheet());
    trace.Finish();
    TellTrace(trace);
    WatchPort();
    return read.Succeeded();
}

void WindowCommands::TellTrace(const ExchangeTrace& trace) {
    if (!trace.Problem().isEmpty()) {
        form_.ShowMessage(QMessageBox::Warning, TMainForm::Caption(), trace.Problem());
    }
}

// Must be called before the exchange starts. It drops the previous job's lines and gathers the new
// ones for PrintCard, which so prints the latest programming or read-out. ReadForComparison does
// not call it, and leaves the earlier lines in place.
void WindowCommands::KeepLines(journal::JournalObserver& observer) {
    exchangeLines_.clear();
    observer.lineDone = [this](const journal::Entry& line) { exchangeLines_.push_back(line); };
}

void WindowCommands::PrintCard() {
    // During an exchange the lines are still being gathered, so nothing is printed.
    if (!link_.ExchangeRunning()) {
        printing_.Print(form_, exchangeLines_);
    }
}

void WindowCommands::ChoosePort(PortButton button) {
    switch (button) {
        case PortButton::Com1:
            link_.com1Click();
            break;
        case PortButton::Com2:
            link_.com2Click();
            break;
    }
    // Needs no check that the port opened: if nothing is open, the first look stops the watch
    // again.
    WatchPort();
}

// The timer is started before the look, because LookAtPort may stop it at once. In the other
// order, the timer would be left running with no port open.
void WindowCommands::WatchPort() {
    if (!portWatch_.isActive()) {
        portWatch_.start();
    }
    LookAtPort();
}

void WindowCommands::LookAtPort() {
    // The timer is left running here, so the watch goes on by itself after the exchange.
    if (link_.ExchangeRunning()) {
        return;  // the exchange's own polls see a device that goes
    }
    if (!port_->CloseIfGone()) {
        portWatch_.stop();  // nothing open: the next exchange opens the port afresh
    }
}

// Only a SerialCommPort can be given a device; with another kind of port the call changes nothing.
void WindowCommands::SetPortDevice(PortButton button, const std::string& device) {
    if (auto* serial = dynamic_cast<SerialCommPort*>(port_.get())) {
        serial->SetDevice(std::string(PortNameOf(button)), device);
        ShowPortDevices();
    }
}

void WindowCommands::ShowPortDevices() {
    form_.ShowPortDevices(DeviceText(*port_, PortButton::Com1),
                          DeviceText(*port_, PortButton::Com2));
}

void WindowCommands::ClosePort() {
    // The watch stops first, so no tick looks at a port that is being closed for good.
    portWatch_.stop();
    link_.ClosePortOnExit();
}

std::optional<QString> WindowCommands::SaveFile() {
    // The record is taken before the dialog opens, so what is saved is the sheet as it stood when
    // the command was given.
    const TParamFileRecord record = RecordFromSheet(form_.Sheet());
    const std::optional<QString> name = dialogs_->AskSaveName();
    // A cancelled dialog and a refused replacement both end quietly, with no error box.
    if (!name || !MayReplace(*name)) {
        return std::nullopt;
    }
    FileResult result;
    // The name alone decides the format: a sheet table's name gets CSV, any other the binary
    // record.
    if (csv::IsSheetTableName(FileName(*name))) {
        const std::string table = TableOfRecord(record);
        result = files_->ReplaceContent(
            FileName(*name), {reinterpret_cast<const std::uint8_t*>(table.data()), table.size()});
    } else {
        result = SaveRecord(*files_, FileName(*name), record);
    }
    if (!result.Succeeded()) {
        form_.ShowError(result.Message());
        return std::nullopt;
    }
    // Stored as an absolute path, so that it still names this file if the working directory
    // changes. A failed save leaves the previous name.
    sheetFile_ = QFileInfo(*name).absoluteFilePath();
    dialogs_->FileUsed(*name);
    return sheetFile_;
}

// Asks only when the file exists and is not the one the sheet came from. With a sheet taken from
// a.dat, saving to a.dat goes ahead at once, while an existing b.dat brings up the question. A
// sheet with no file of its own asks before replacing any existing file.
bool WindowCommands::MayReplace(const QString& name) const {
    const QString from = form_.SheetFile();
    if (!QFileInfo::exists(name) || (!from.isEmpty() && SameFile(name, from))) {
        return true;
    }
    return form_.AskToGoOn(QStringLiteral("Файл %1 уже існує, і аркуш узято не з нього. "
                                          "Замінити його?")
                               .arg(QDir::toNativeSeparators(name)));
}

std::optional<QString> WindowCommands::LoadFile() {
    const std::optional<QString> name = dialogs_->AskOpenName();
    if (!name) {
        return std::nullopt;
    }
    const csv::RecordFromFile loaded = csv::LoadRecordFile(*files_, FileName(*name));
    if (!loaded.Succeeded()) {
        form_.ShowError(loaded.Message());
        return std::nullopt;
    }
    // A sound file loads without a question; for a faulty one a No leaves the sheet as it was.
    if (!loaded.loaded.Sound() && !form_.AskToGoOn(RecordFaultsQuestion(*name, loaded.loaded))) {
        return std::nullopt;
    }
    const TParamFileRecord& record = loaded.loaded.record;
    dialogs_->FileUsed(*name);
    ShowRecord(record);
    // Must follow ShowRecord, which clears sheetFile_.
    sheetFile_ = QFileInfo(*name).absoluteFilePath();
    return sheetFile_;
}

// Reads the station without touching the sheet. The record may be taken from read.received only
// after the success check above it has passed.
std::optional<ComparedSource> WindowCommands::ReadForComparison() {
    if (link_.ExchangeRunning()) {
        return std::nullopt;
    }
    journal::JournalObserver observer(Journal(), ExchangeContext());
    const ReadOutcome read = ReadStation(link_, observer);
    WatchPort();
    if (!read.Succeeded()) {
        return std::nullopt;
    }
    return ComparedSource{ComparedSource::Kind::Station,
                          QString::fromStdString(link_.PortName),
                          {*read.received, std::nullopt},
                          {}};
}

std::optional<ComparedSource> WindowCommands::LoadForComparison() {
    const std::optional<QString> name = dialogs_->AskOpenName();
    if (!name) {
        return std::nullopt;
    }
    const csv::RecordFromFile loaded = csv::LoadRecordFile(*files_, FileName(*name));
    if (!loaded.Succeeded()) {
        form_.ShowError(loaded.Message());
        return std::nullopt;
    }
    // A faulty file is not questioned here, because nothing is loaded onto the sheet: its faults
    // go along as a note beside the comparison. The sheet's file name and the dialogs' last used
    // file stay as they are too.
    const QString note = loaded.loaded.Sound()
                             ? QString()
                             : RecordFaultsText(QDir::toNativeSeparators(*name), loaded.loaded);
    return ComparedSource{ComparedSource::Kind::File, QFileInfo(*name).absoluteFilePath(),
                          ComparedOfFile(loaded.loaded.record), note};
}

// Puts the record on the sheet and lays the window out for the band it came with. The sheet then
// belongs to no file, until LoadFile names one.
bool WindowCommands::ShowRecord(const TParamFileRecord& record) {
    SwitchBand(LoadRecordIntoSheet(form_.Sheet(), record));
    sheetFile_.clear();
    return true;
}

void WindowCommands::SwitchBand(Band band) {
    // The layout first, then the buttons: setting the sheet's band checks the band's
    // button and clears the other, and a button that becomes checked runs its layout.
    if (band == Band::VHF) {
        form_.RadioButton1Click();
    } else {
        form_.RadioButton2Click();
    }
    form_.Sheet().SetBand(band);
}

}  // namespace de4

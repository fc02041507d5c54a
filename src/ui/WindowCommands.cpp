#include "ui/WindowCommands.h"

#include <QFile>
#include <QFileInfo>
#include <string>

#include "commands/Commands.h"
#include "files/ParamFile.h"
#include "image/Codec.h"
#include "journal/RecordedExchanges.h"
#include "link/SerialCommPort.h"
#include "platform/Arguments.h"
#include "ui/MainForm.h"

namespace de4 {
namespace {

QString DeviceText(const CommPort& port, std::string_view portName) {
    return QString::fromStdString(port.DeviceName(portName));
}

// The name as the file layer takes it: a name from the dialog in the system's encoding
// of file names, and one from the command line byte for byte as it was given.
std::string FileName(const QString& name) {
    return NativeName(name);
}

}  // namespace

WindowCommands::WindowCommands(TMainForm& form, std::unique_ptr<CommPort> port,
                               std::unique_ptr<FileAccess> files,
                               std::unique_ptr<FileDialogs> dialogs)
    : form_(form),
      port_(std::move(port)),
      files_(std::move(files)),
      dialogs_(std::move(dialogs)),
      recording_(form),
      link_(*port_, recording_),
      journal_(journal::JournalPath(),
               [this](const QString& text) {
                   form_.ShowMessage(QMessageBox::Warning, form_.windowTitle(), text + '.');
               }),
      context_(journal::CurrentContext()) {
    form_.ShowPortDevices(DeviceText(*port_, "com1"), DeviceText(*port_, "com2"));
}

WindowCommands::~WindowCommands() = default;

journal::Context WindowCommands::ExchangeContext() const {
    journal::Context context = context_;
    context.port = QString::fromStdString(link_.PortName);
    context.device = DeviceText(*port_, link_.PortName);
    context.serial = journal::AdapterSerial(context.device);
    return context;
}

void WindowCommands::Program() {
    if (link_.ExchangeRunning()) {
        return;
    }
    // ProgramSheet (commands/Commands.h), with the image kept for the journal.
    const TParamImage image = CheckedImage(form_.Sheet());
    journal::Recorder recorder{link_, recording_, journal_, ExchangeContext()};
    journal::ProgramRecorded(recorder, image, {}, sheetFile_);
}

void WindowCommands::ReadMemory() {
    if (link_.ExchangeRunning()) {
        return;
    }
    // ReadStationOntoSheet, journalled: the sheet changes only on success, after the box.
    journal::Recorder recorder{link_, recording_, journal_, ExchangeContext()};
    const journal::ReadOutcome read =
        journal::ReadRecorded(recorder, journal::Exchange::Read, {}, {});
    if (read.ok) {
        LoadImage(form_.Sheet(), *read.received);
    }
    journal_.Append(read.entry);
}

void WindowCommands::ChoosePort(std::string_view portName) {
    if (portName == "com1") {
        link_.com1Click();
    } else if (portName == "com2") {
        link_.com2Click();
    }
}

void WindowCommands::SetPortDevice(std::string_view portName, const std::string& device) {
    if (auto* serial = dynamic_cast<SerialCommPort*>(port_.get())) {
        serial->SetDevice(std::string(portName), device);
        form_.ShowPortDevices(DeviceText(*port_, "com1"), DeviceText(*port_, "com2"));
    }
}

void WindowCommands::ClosePort() {
    link_.ClosePortOnExit();
}

void WindowCommands::SaveFile() {
    const TParamFileRecord record = RecordFromSheet(form_.Sheet());
    const std::optional<QString> name = dialogs_->AskSaveName();
    if (!name) {
        return;
    }
    const FileResult result = SaveRecord(*files_, FileName(*name), record);
    if (!result.ok()) {
        form_.ShowError(result.Message());
        return;
    }
    sheetFile_ = QFileInfo(*name).absoluteFilePath();
    dialogs_->FileUsed(*name);
}

void WindowCommands::LoadFile() {
    const std::optional<QString> name = dialogs_->AskOpenName();
    if (!name) {
        return;
    }
    TParamFileRecord record;
    const FileResult result = ReadParamFile(*files_, FileName(*name), record);
    if (!result.ok()) {
        form_.ShowError(result.Message());
        return;
    }
    dialogs_->FileUsed(*name);
    SwitchBand(LoadRecordIntoSheet(form_.Sheet(), record));
    sheetFile_ = QFileInfo(*name).absoluteFilePath();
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

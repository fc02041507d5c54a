#include "ui/WindowCommands.h"

#include <QFile>
#include <string>

#include "files/ParamFile.h"
#include "ui/MainForm.h"

namespace de4 {
namespace {

QString DeviceText(const CommPort& port, std::string_view portName) {
    return QString::fromStdString(port.DeviceName(portName));
}

// The name as the file layer takes it: in the system's encoding of file names.
std::string FileName(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

}  // namespace

TWindowCommands::TWindowCommands(TMainForm& form, std::unique_ptr<CommPort> port,
                                 std::unique_ptr<FileAccess> files,
                                 std::unique_ptr<FileDialogs> dialogs)
    : form_(form),
      port_(std::move(port)),
      files_(std::move(files)),
      dialogs_(std::move(dialogs)),
      link_(*port_, form) {
    form_.ShowPortDevices(DeviceText(*port_, "com1"), DeviceText(*port_, "com2"));
}

TWindowCommands::~TWindowCommands() = default;

void TWindowCommands::Program() {
    link_.N1Click(form_.Sheet());
}

void TWindowCommands::ReadMemory() {
    link_.N2Click(form_.Sheet());
}

void TWindowCommands::ChoosePort(std::string_view portName) {
    if (portName == "com1") {
        link_.com1Click();
    } else if (portName == "com2") {
        link_.com2Click();
    }
}

void TWindowCommands::ClosePort() {
    link_.ClosePortOnExit();
}

void TWindowCommands::SaveFile() {
    const TParamFileRecord record = RecordFromSheet(form_.Sheet());
    const std::optional<QString> name = dialogs_->AskSaveName();
    if (!name) {
        return;
    }
    const FileResult result = WriteParamFile(*files_, FileName(*name), record);
    if (!result.ok()) {
        form_.ShowError(result.Message());
    }
}

void TWindowCommands::LoadFile() {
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
    SwitchBand(LoadRecordIntoSheet(form_.Sheet(), record));
}

void TWindowCommands::SwitchBand(Band band) {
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

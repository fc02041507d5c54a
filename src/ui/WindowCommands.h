// What the main window's menu and port buttons start: the radio link (RadioLink) over a
// comm port, and the .dat files through the file access and the window's file dialogs.
// One lives beside the window for the whole run and owns everything it works with.
#pragma once

#include <QTimer>
#include <memory>
#include <optional>
#include <string_view>

#include "files/FileAccess.h"
#include "journal/Journal.h"
#include "link/CommPort.h"
#include "link/Link.h"
#include "sheet/ParamSheet.h"
#include "ui/FileDialogs.h"
#include "ui/MainCommands.h"

namespace de4 {

class TMainForm;

class WindowCommands final : public MainCommands {
  public:
    // Drives `form` (which must outlive this object) and its sheet. The port buttons'
    // tooltips name the devices `port` opens for com1 and com2.
    WindowCommands(TMainForm& form, std::unique_ptr<CommPort> port,
                   std::unique_ptr<FileAccess> files, std::unique_ptr<FileDialogs> dialogs);
    ~WindowCommands() override;
    WindowCommands(const WindowCommands&) = delete;
    WindowCommands& operator=(const WindowCommands&) = delete;

    // N1 "ПРОГРАМУВАННЯ" and N2 "ЗЧИТУВАННЯ РПЗУ": the commands' programming of the sheet
    // (ProgramSheet with ProgramOptions::Bare(), the bare write of the window's design) and
    // read-out onto it (ReadStationOntoSheet; commands/StationJobs.h), the journal their
    // observer: each exchange is a line once it is over (the file last loaded or saved is
    // named as the sheet's). A journal that cannot be written is said so once, in a box after
    // the exchange; nothing on the wire changes.
    bool Program() override;
    bool ReadMemory() override;
    void SetPortDevice(PortButton button, const std::string& device) override;

    // N3 "ЧИТАННЯ": OpenDialog1, the record read, LoadImage, then the band switch: the
    // layout handler of the record's band, then its button checked (which, when it was
    // not checked before, runs the same layout once more). A failure is shown in an
    // error box and changes nothing. A file that is no record as "ЗАПИС" saves one
    // (commands/RecordCheck.h) is loaded only when the question that says why is answered
    // Yes; No changes nothing.
    std::optional<QString> LoadFile() override;

    // N4 "ЗАПИС": the range checks, BuildImage and the band byte, then SaveDialog1, then
    // the file replaced whole. An existing file other than the one the sheet came from
    // (TMainForm::SheetFile) is replaced only when the question is answered Yes. A
    // cancelled dialog or a No writes nothing but keeps what the checks changed; a failure
    // is shown in an error box.
    std::optional<QString> SaveFile() override;

    // com1 / com2: the link's com1Click / com2Click.
    void ChoosePort(PortButton button) override;

    // N5 "ВИХІД": the link closes its port, if it ever opened one.
    void ClosePort() override;

    RadioLink& Link() { return link_; }

    // How often the port kept open between exchanges is looked at.
    static constexpr int kPortWatchMs = 250;

  private:
    // The link keeps its port open between exchanges. A device that goes meanwhile (an
    // adapter pulled out) is let go of at once, without a word: while a descriptor of
    // the old device stays open, the system gives the adapter put back another name
    // (/dev/ttyUSB1 for /dev/ttyUSB0), and the next exchange would not find it. The
    // watch runs while the port is open, and leaves it alone while an exchange runs.
    void WatchPort();
    void LookAtPort();

    void SwitchBand(Band band);
    // Whether saving may write `name`: a new file, the sheet's own, or another after Yes.
    bool MayReplace(const QString& name) const;
    void ShowPortDevices();
    journal::Context ExchangeContext() const;

    TMainForm& form_;
    std::unique_ptr<CommPort> port_;
    std::unique_ptr<FileAccess> files_;
    std::unique_ptr<FileDialogs> dialogs_;
    RadioLink link_;
    journal::Journal journal_;
    journal::Context context_;
    QString sheetFile_;  // the file last loaded or saved
    QTimer portWatch_;
};

}  // namespace de4

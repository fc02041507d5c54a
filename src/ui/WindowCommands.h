// What the main window's menu and port buttons start: the radio link (RadioLink) over a
// comm port, and the .dat files through the file access and the window's file dialogs.
// One lives beside the window for the whole run and owns everything it works with.
#pragma once

#include <QTimer>
#include <memory>
#include <optional>
#include <string_view>

#include "commands/StationJobs.h"
#include "files/FileAccess.h"
#include "journal/Journal.h"
#include "journal/JournalObserver.h"
#include "link/CommPort.h"
#include "link/Link.h"
#include "sheet/ParamSheet.h"
#include "trace/TraceRecorder.h"
#include "ui/CardPrint.h"
#include "ui/ExchangeTrace.h"
#include "ui/FileDialogs.h"
#include "ui/MainCommands.h"
#include "ui/WindowLinkHost.h"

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

    // N1 "ПРОГРАМУВАННЯ": the commands' programming of the sheet (ProgramSheet;
    // commands/StationJobs.h) as de4tool program does it, with the reads that "Налаштування..."
    // leaves on (ReadProgrammingSettings): the station read first and what it held kept in
    // the journal's backups, the sheet written, then read back and compared. A read before
    // writing whose checksums are wrong is kept, and writing goes on only when the question
    // that says so is answered Yes; any other failure of it writes nothing. Failures show at
    // the moment the link finds them, as in the design; "Програмування завершено" only once
    // the read-back matches, else a box that says what failed or which fields differ. With
    // both reads off, the bare write of the window's design (ProgramOptions::Bare()). True
    // once the station holds the sheet.
    //
    // N2 "ЗЧИТУВАННЯ РПЗУ": the read-out onto the sheet (ReadStationOntoSheet).
    //
    // The journal is the jobs' observer: each exchange is a line once it is over (the file
    // last loaded or saved is named as the sheet's), in the folder "Налаштування..." names
    // unless $DE4_JOURNAL names the journal. A journal that cannot be written is said so
    // once, in a box after the exchange; nothing on the wire changes.
    bool Program() override;
    bool ReadMemory() override;
    void SetPortDevice(PortButton button, const std::string& device) override;

    // "Друкувати картку...": the card of the sheet as it stands (ui/CardPrint.h), naming
    // the last programming or read-out while the sheet holds its image.
    void PrintCard() override;
    CardPrinting& Printing() { return printing_; }

    // N3 "ЧИТАННЯ": OpenDialog1, the record read, LoadImage, then the band switch: the
    // layout handler of the record's band, then its button checked (which, when it was
    // not checked before, runs the same layout once more). A failure is shown in an
    // error box and changes nothing. A file that is no record as "ЗАПИС" saves one
    // (commands/RecordCheck.h) is loaded only when the question that says why is answered
    // Yes; No changes nothing.
    std::optional<QString> LoadFile() override;
    // The record's image, then the band switch, as LoadFile ends; the sheet then comes
    // from no file.
    bool ShowRecord(const TParamFileRecord& record) override;

    // N4 "ЗАПИС": the range checks, BuildImage and the band byte, then SaveDialog1, then
    // the file replaced whole. An existing file other than the one the sheet came from
    // (TMainForm::SheetFile) is replaced only when the question is answered Yes. A
    // cancelled dialog or a No writes nothing but keeps what the checks changed; a failure
    // is shown in an error box.
    std::optional<QString> SaveFile() override;

    // "Порівняти з радіостанцією": ReadStation (commands/StationJobs.h), journalled as any
    // read-out; the sheet is not touched. "Порівняти з файлом...": OpenDialog1, then the
    // file read as "ЧИТАННЯ" reads it (csv::LoadRecordFile), its failure in an error box.
    std::optional<ComparedSource> ReadForComparison() override;
    std::optional<ComparedSource> LoadForComparison() override;

    // com1 / com2: the link's com1Click / com2Click.
    void ChoosePort(PortButton button) override;

    // N5 "ВИХІД": the link closes its port, if it ever opened one.
    void ClosePort() override;

    RadioLink& Link() { return link_; }

    // How often the port kept open between exchanges is looked at.
    static constexpr int kPortWatchMs = 250;
    // How often the lines a journal server has not confirmed are sent again.
    static constexpr int kJournalResendMs = 60000;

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
    // After a job: a trace that could not be written, said in a box.
    void TellTrace(const ExchangeTrace& trace);
    // The lines `observer` writes become the last exchange's.
    void KeepLines(journal::JournalObserver& observer);
    // The journal the settings name now (made afresh when they name another).
    journal::Journal& Journal();
    // After a programming: the boxes of its end that the link did not show.
    void TellProgramEnd(const ProgramOutcome& outcome, const ProgramOptions& options);

    TMainForm& form_;
    std::unique_ptr<CommPort> port_;
    RecordableCommPort traced_;  // port_, recorded while a trace is asked for
    std::unique_ptr<FileAccess> files_;
    std::unique_ptr<FileDialogs> dialogs_;
    WindowLinkHost host_;  // the window, as the link's host
    RadioLink link_;
    std::unique_ptr<journal::Journal> journal_;
    journal::Context context_;
    QString sheetFile_;  // the file last loaded or saved
    QTimer portWatch_;
    QTimer journalResend_;
    std::vector<journal::Entry> exchangeLines_;  // the journal's lines of the last exchange
    CardPrinting printing_;
};

// Where the window's journal goes: $DE4_JOURNAL, else the journal's place in the settings
// ("Налаштування...": a folder, which holds journal.jsonl and the backups, or a journal
// server's postgresql:// URL), else the journal's default file.
QString WindowJournalLocation();

}  // namespace de4

// The main window: the parameter sheet on screen, the port and band choices, the menu.
//
// The window is a view of a de4::ParamSheet: it keeps no value of its own. Cells, tone
// flags and the band are read from and written to the sheet, and the sheet tells the
// window of every write (SheetObserver), however it came about. The handlers carry the
// names the rest of the program knows them by and hand the work to the core; what the
// menu starts outside the window goes through a MainCommands given with SetCommands.
//
// Beside the design's six commands: every change of the sheet can be undone and redone
// (SheetHistory; Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y), the title names the file the sheet came
// from with "*" once it has changed, a question comes before unsaved changes are thrown
// away, and an exchange shows its step and can be cancelled with Escape. The "СЕРВІС"
// menu at the right end of the menu bar holds "Скасувати", "Повторити" and
// "Налаштування..."; the classic look has no such menu, and all the rest.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/LinkMessages.h"
#include "files/ParamFile.h"
#include "platform/PortChecks.h"
#include "sheet/ParamSheet.h"
#include "ui/PortButton.h"

namespace Ui {
class TMainForm;
}

class QAction;
class QCheckBox;
class QRadioButton;

namespace de4 {

class ExchangePanel;
class TAboutForm;
class WindowZoom;
class MainCommands;
class SheetGridView;
class SheetHistory;
struct SheetOrigin;

// The window with the "СЕРВІС" menu, or exactly as it was designed (de4prog --classic).
enum class WindowLook : std::uint8_t { Full, Classic };

// A message box as the window would show it: icon, caption, text and buttons.
struct MessageBoxShown {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

class TMainForm : public QMainWindow, public SheetObserver, public MessageLinkHost {
    Q_OBJECT

  public:
    // Shows `sheet` (which must outlive the window), or a sheet of the window's own when
    // none is given. Building the window runs FormCreate.
    explicit TMainForm(ParamSheet* sheet = nullptr, QWidget* parent = nullptr,
                       WindowLook look = WindowLook::Full);
    ~TMainForm() override;

    ParamSheet& Sheet() const { return *sheet_; }
    SheetHistory& History() const { return *history_; }

    // The file the sheet came from (loaded or saved last, as the title names it); empty
    // when it came from none or from a station.
    QString SheetFile() const;

    // Which of the user's windows this is (WindowInstance.h): a window after the first
    // opens offset from it and says its number in its title.
    void SetInstance(int number);

    // The design's title, which every box of the window carries as its caption.
    static QString Caption();

    // What N1..N5, com1 and com2 start; nullptr (the default) leaves them doing nothing.
    void SetCommands(MainCommands* commands) { commands_ = commands; }

    // The About box N6Click shows. Without one, N6Click makes its own the first time.
    void SetAboutForm(TAboutForm* about) { aboutForm_ = about; }
    TAboutForm* AboutForm() const { return aboutForm_; }

    // Names the device behind each port button in its tooltip.
    void ShowPortDevices(const QString& com1Device, const QString& com2Device);
    // A note after the device in the port button's tooltip ("" for none): that the
    // adapter remembered for it is not plugged in.
    void SetPortNote(PortButton button, const QString& note);

    // The menu of a port button ("com1", "com2"): the serial devices present now, then
    // "Інший пристрій..."; picking one makes the button open it, remembers the adapter and
    // runs the button's click. Opened by a right click or the context-menu key; from the
    // keyboard it also holds the other button's menu (PortMenu.h).
    void ShowPortMenu(PortButton button, const QPoint& globalPos, bool fromKeyboard = false);

    // Every message box of the window goes through ShowMessage: modal, one OK button,
    // returning once it is closed. While an exchange shows the wait cursor, the box gets
    // the normal one. With onMessageBox set, the box is handed to it instead of being
    // shown (tests answer boxes that way); the call returns when it does.
    void ShowMessage(QMessageBox::Icon icon, const QString& title, const QString& text);
    std::function<void(const MessageBoxShown&)> onMessageBox;

    // A file failure: the stop icon, the window's title as caption, `message` and ".".
    void ShowError(std::string_view message);

    // A question before going on: the warning icon, the window's title as caption, `text`,
    // and the buttons Yes and No, No the default. True for Yes. With onQuestion set, the
    // box is handed to it instead, and its answer taken.
    bool AskToGoOn(const QString& text);
    std::function<bool(const MessageBoxShown&)> onQuestion;

    // Before unsaved changes of the sheet would be lost `before` ("виходом"): the question
    // whether to save them (Save, the default, runs "ЗАПИС"), to discard them, or to stay.
    // True when the changes are saved or discarded, or there are none. With onChoice set,
    // the box is handed to it instead, and the button it returns taken.
    bool MayDropChanges(const QString& before);
    std::function<QMessageBox::StandardButton(const MessageBoxShown&)> onChoice;

    SheetGridView* StringGrid1() const;
    SheetGridView* StringGrid2() const;

    // Writes the headings and titles of both grids (through the sheet).
    void FormCreate();

    // The grids' events: the mask request whenever an editor opens on a cell, and the
    // select-cell call before the current cell moves.
    void StringGrid2GetEditMask(int aCol, int aRow, std::string& value);
    void StringGrid1GetEditMask(int aCol, int aRow, std::string& value);
    void StringGrid2SelectCell(int col, int row, bool& canSelect);
    void StringGrid1SelectCell(int col, int row, bool& canSelect);

    // SheetObserver: show what the sheet took.
    void CellChanged(GridId grid, int col, int row) override;
    void CheckChanged(int box) override;
    void BandChanged() override;

    // LinkHost: what the link needs of the window. A port that did not open is shown as
    // not open (ShowPortNotOpen) once its message has been closed. While an exchange runs,
    // the menu, the ports, the band, the tone boxes and the grids take no input, and the
    // exchange panel shows the step; Escape asks the link to cancel.
    void ShowInformation(std::string_view text) override;
    void ShowFailure(const LinkResult& failure) override;
    std::string PortOpenFindings(std::string_view device) override;
    void ProcessMessages(std::uint32_t waitMs) override;
    void ShowPortChosen() override;
    void ExchangeStarted() override;
    void ExchangeFinished() override;
    void Progress(const LinkStep& step) override;
    bool CancelAsked() override { return cancelAsked_; }

    // "Відкрити на аркуші" of the journal: the record onto the sheet as "ЧИТАННЯ" puts a
    // file's there (after the question about unsaved changes), one step to undo, the title
    // naming `journalLine`. True once the sheet shows it.
    bool OpenRecord(const TParamFileRecord& record, const QString& journalLine);

    // The job under way goes on with another part, which the exchange panel names.
    void ShowJob(const QString& job);

    // The zoom in percent (WindowZoom.h): 100 as designed, to 200 in steps of 25 with
    // Ctrl+plus and Ctrl+minus, 100 again with Ctrl+0. A zoom set is kept in the settings
    // and the next window starts at it.
    int ZoomPercent() const;
    void SetZoom(int percent);

    // As the window starts: no port button checked, GroupBox2 teal, N1 and N2 hidden.
    void ShowPortNotOpen();

  public slots:
    void RadioButton1Click();  // the VHF layout
    void RadioButton2Click();  // the HF layout
    void com1Click();
    void com2Click();
    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();
    // "СЕРВІС": "Порівняти з радіостанцією" and "Порівняти з файлом..." (CompareDialog.h).
    void CompareWithStation();
    void CompareWithFile();

  protected:
    // A close asked for while an exchange runs (the close box during one of its delays)
    // waits for the exchange to end.
    void closeEvent(QCloseEvent* event) override;

  private:
    void ConnectGrids();
    void ConnectControls();
    void BuildServiceMenu();
    void BuildZoom();
    // Names and descriptions for screen readers where Qt cannot derive them
    // (AccessibleNames.cpp).
    void NameForScreenReaders();
    void ResizeSettingsGrid();
    void UpdateTitle();
    void UpdateUndoActions();
    void LockForExchange(bool locked);
    // The job N1 and N2 start, for the exchange panel; resets the cancel.
    void BeginJob(const QString& job);
    // "ЗАПИС": the checks, the file, the title. True once the sheet is saved.
    bool SaveSheet();
    // A password programming and saving refuse: said in a box, with `consequence`.
    bool RefusedPassword(const QString& consequence);
    QString CheckedPort() const;
    QCheckBox* CheckBox(int box) const;
    void SetPortGroupColour(const QColor& colour);
    void FitOuterSize();
    QSize OuterSize() const;    // frame included, at the zoom
    QRect OuterTarget() const;  // the frame's place: as designed, on the screen
    void PickPortDevice(PortButton button, const QString& device);
    void AskOtherDevice(PortButton button);
    void UpdatePortTip(PortButton button);
    QRadioButton* ButtonOf(PortButton button) const;

    std::unique_ptr<Ui::TMainForm> ui_;
    std::unique_ptr<ParamSheet> ownSheet_;
    ParamSheet* sheet_;
    MainCommands* commands_ = nullptr;
    TAboutForm* aboutForm_ = nullptr;
    WindowLook look_;
    SheetHistory* history_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* settings_ = nullptr;
    QAction* fleet_ = nullptr;           // "Флот..."
    QAction* cancel_ = nullptr;          // Escape during an exchange
    QAction* compareStation_ = nullptr;  // once a port has been opened
    ExchangePanel* panel_ = nullptr;
    WindowZoom* zoom_ = nullptr;
    QString job_;
    bool cancelAsked_ = false;
    QPointer<QWidget> focusBefore_;  // the focus when an exchange began
    int exchangeDepth_ = 0;
    bool closePending_ = false;
    bool exitAnswered_ = false;  // "ВИХІД" has asked about unsaved changes already
    QString portDevice_[2];      // the device behind com1 and com2, for their tooltips
    QString portNote_[2];
    int instance_ = 1;
    std::vector<PortCheck> openChecks_;  // of the port that did not open, for its box
};

}  // namespace de4

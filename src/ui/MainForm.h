// The main window: the parameter sheet on screen, the port and band choices, the menu.
//
// The window is a view of a de4::ParamSheet: it keeps no value of its own. Cells, tone
// flags and the band are read from and written to the sheet, and the sheet tells the
// window of every write (SheetObserver), however it came about. The handlers carry the
// names the rest of the program knows them by and hand the work to the core; what the
// menu starts outside the window goes through a MainCommands given with SetCommands.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "commands/LinkMessages.h"
#include "sheet/ParamSheet.h"
#include "ui/PortButton.h"

namespace Ui {
class TMainForm;
}

class QCheckBox;
class QRadioButton;

namespace de4 {

class TAboutForm;
class MainCommands;
class SheetGridView;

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
    explicit TMainForm(ParamSheet* sheet = nullptr, QWidget* parent = nullptr);
    ~TMainForm() override;

    ParamSheet& Sheet() const { return *sheet_; }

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
    // runs the button's click. Opened by a right click or the context-menu key.
    void ShowPortMenu(PortButton button, const QPoint& globalPos);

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

    // LinkHost: what the link needs of the window.
    void ShowInformation(std::string_view text) override;
    std::string PortOpenFindings(std::string_view device) override;
    void ProcessMessages(std::uint32_t waitMs) override;
    void ShowPortChosen() override;
    void ExchangeStarted() override;
    void ExchangeFinished() override;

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

  protected:
    // A close asked for while an exchange runs (the close box during one of its delays)
    // waits for the exchange to end.
    void closeEvent(QCloseEvent* event) override;

  private:
    QCheckBox* CheckBox(int box) const;
    void SetPortGroupColour(const QColor& colour);
    void FitOuterSize();
    void PickPortDevice(PortButton button, const QString& device);
    void UpdatePortTip(PortButton button);
    QRadioButton* ButtonOf(PortButton button) const;

    std::unique_ptr<Ui::TMainForm> ui_;
    std::unique_ptr<ParamSheet> ownSheet_;
    ParamSheet* sheet_;
    MainCommands* commands_ = nullptr;
    TAboutForm* aboutForm_ = nullptr;
    int exchangeDepth_ = 0;
    bool closePending_ = false;
    QString portDevice_[2];  // the device behind com1 and com2, for their tooltips
    QString portNote_[2];
};

}  // namespace de4

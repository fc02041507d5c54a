/*
 * Runs the main window: it shows a ParamSheet in two grids, eight boxes and two band buttons, and
 * starts what the menu and port buttons ask for. Input goes to the sheet, which reports back
 * through CellChanged, CheckChanged and BandChanged; these bring the controls in line and tell the
 * SheetHistory. Work on the station and on files is left to commands_, and the handlers that need
 * it do nothing while it is null, though the exit still closes. During an exchange exchangeDepth_
 * is above zero, which keeps the controls locked, the wait cursor on and the window from closing.
 */
#include "ui/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "commands/Commands.h"
#include "platform/Arguments.h"
#include "platform/PortChecks.h"
#include "platform/System.h"
#include "ui/AboutForm.h"
#include "ui/CheckHints.h"
#include "ui/CompareDialog.h"
#include "ui/ExchangePanel.h"
#include "ui/FleetDialog.h"
#include "ui/FrameFit.h"
#include "ui/JournalDialog.h"
#include "ui/MainCommands.h"
#include "ui/ManualDialog.h"
#include "ui/PortChoice.h"
#include "ui/PortFindings.h"
#include "ui/PortMenu.h"
#include "ui/ProgramIcon.h"
#include "ui/SettingsDialog.h"
#include "ui/SheetGridView.h"
#include "ui/SheetHistory.h"
#include "ui/SheetTips.h"
#include "ui/WindowFonts.h"
#include "ui/WindowInstance.h"
#include "ui_MainForm.h"

namespace de4 {
namespace {

// Outer size of the window, frame included.
constexpr QSize kOuterSize(667, 477);
constexpr QPoint kOuterPosition(67, 43);

// The port group has this background while no port is open.
const QColor kTeal(0, 128, 128);

// The title as designed: P, C, K and X Latin, Р, В and У Cyrillic.
const QString kTitle = QStringLiteral("ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)");

// Settings grid: row 8 ("КІЛЬКІСТЬ КАНАЛІВ") shows only in the VHF layout, and the grid
// is 305 high once a layout has been applied (297 before).
constexpr int kSettingsRowHeight = 28;
constexpr int kSettingsGridHeight = 305;

}  // namespace

// With a null `sheet` the window makes and owns one. A sheet passed in stays the caller's and must
// outlive the window, whose destructor still calls it. sheet_ is initialised from ownSheet_, so
// ownSheet_ has to be declared first in the class.
TMainForm::TMainForm(ParamSheet* sheet, QWidget* parent, WindowLook look)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::TMainForm>()),
      ownSheet_(sheet != nullptr ? nullptr : std::make_unique<ParamSheet>()),
      sheet_(sheet != nullptr ? sheet : ownSheet_.get()),
      look_(look) {
    // Every control at 13 pixels, in the face of WindowFonts.h: set before the controls
    // are made, each takes it as it is made, with nothing to lay out again.
    QFont font;
    font.setFamilies(MainWindowFaces());
    font.setPixelSize(13);
    setFont(font);
    ui_->setupUi(this);
    move(kOuterPosition);
    // The outer size and place, frame included: at the first show, and again once the
    // window manager's frame has come.
    new FrameFit(
        *this, [this] { FitOuterSize(); },
        [this] { return geometry().marginsAdded(FrameFit::FrameMargins(*this)) == OuterTarget(); },
        false);
    // The program's icon: the application's own where SetUpApplication gave it one (drawn
    // once for both), else drawn for this window.
    const QIcon programIcon = QApplication::windowIcon();
    setWindowIcon(programIcon.isNull() ? ProgramIcon() : programIcon);
    // A QLabel otherwise guesses whether its text is rich text and could take parts of it for
    // markup.
    for (QLabel* label : findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
    }

    ConnectGrids();
    InstallSheetTips(*StringGrid2(), {ui_->Label2, ui_->Label3, ui_->Label4, ui_->Label5,
                                      ui_->Label6, ui_->Label7, ui_->Label8, ui_->Label9});
    SetPortGroupColour(kTeal);

    // Show the sheet as it is, then follow it.
    for (int box = 1; box <= 8; ++box) {
        // The boxes and the band button are set before ConnectControls, so showing the sheet does
        // not write back to it.
        CheckBox(box)->setChecked(sheet_->Checked(box));
    }
    (sheet_->RadioButton2Checked() ? ui_->RadioButton2 : ui_->RadioButton1)->setChecked(true);
    sheet_->SetObserver(this);
    ConnectControls();

    // history_ does not exist yet, so what this writes to the sheet reaches the controls through
    // the observer but is not recorded as a change.
    FormCreate();
    history_ = new SheetHistory(*sheet_, this);
    connect(history_, &SheetHistory::TitleChanged, this, &TMainForm::UpdateTitle);
    panel_ = new ExchangePanel(ui_->ClientArea);
    // Has to come after history_ is made, since it connects the actions to the history's undo
    // stack and asks what can be undone.
    BuildServiceMenu();
}

// The grids show the sheet's two grids and hand their events to the window's handlers.
void TMainForm::ConnectGrids() {
    StringGrid2()->SetGrid(sheet_->StringGrid2);
    StringGrid2()->SetDefaultSizes(267, kSettingsRowHeight);
    StringGrid2()->onGetEditMask = [this](int c, int r, std::string& v) {
        StringGrid2GetEditMask(c, r, v);
    };
    StringGrid2()->onSelectCell = [this](int c, int r, bool& can) {
        StringGrid2SelectCell(c, r, can);
    };
    StringGrid1()->SetGrid(sheet_->StringGrid1);
    StringGrid1()->SetDefaultSizes(87, 31);
    StringGrid1()->SetRowHeight(3, 37);
    StringGrid1()->onGetEditMask = [this](int c, int r, std::string& v) {
        StringGrid1GetEditMask(c, r, v);
    };
    StringGrid1()->onSelectCell = [this](int c, int r, bool& can) {
        StringGrid1SelectCell(c, r, can);
    };
    StringGrid2()->onCheckHint = [this](int c, int r) {
        return CheckHint(*sheet_, GridId::StringGrid2, c, r);
    };
    StringGrid1()->onCheckHint = [this](int c, int r) {
        return CheckHint(*sheet_, GridId::StringGrid1, c, r);
    };
}

// The boxes, the buttons and the menu run their handlers.
void TMainForm::ConnectControls() {
    for (int box = 1; box <= 8; ++box) {
        // The way back, from the sheet to the box, is CheckChanged, which blocks this signal so
        // that the two do not call each other.
        connect(CheckBox(box), &QCheckBox::toggled, this,
                [this, box](bool on) { sheet_->SetChecked(box, on); });
    }
    // toggled(true) comes only when a button becomes checked: a click on the button that
    // is checked already runs nothing. Checking one from the sheet (a file load) runs its
    // layout, too.
    connect(ui_->RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        // The button that loses its check is toggled too; the layout belongs to the one that gains
        // it.
        if (!on) {
            return;
        }
        // When the sheet changed the band itself, BandChanged checked this button and the band is
        // already right; setting it again would be a second write. After a click the sheet still
        // has the other band and is told here.
        if (sheet_->ChosenBand() != Band::VHF) {
            sheet_->SetBand(Band::VHF);
        }
        RadioButton1Click();
    });
    connect(ui_->RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) {
            return;
        }
        if (sheet_->ChosenBand() != Band::HF) {
            sheet_->SetBand(Band::HF);
        }
        RadioButton2Click();
    });
    connect(ui_->com1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            com1Click();
        }
    });
    connect(ui_->com2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            com2Click();
        }
    });
    for (QRadioButton* button : {ui_->com1, ui_->com2}) {
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, button](const QPoint& at) {
                    ShowPortMenu(button == ui_->com2 ? PortButton::Com2 : PortButton::Com1,
                                 button->mapToGlobal(at));
                });
        // From the keyboard there is no pointer position, so the menu opens at the button's lower
        // left corner, and the last argument adds the other port's devices as a submenu.
        OnContextMenuKey(*button, [this, button] {
            ShowPortMenu(button == ui_->com2 ? PortButton::Com2 : PortButton::Com1,
                         button->mapToGlobal(button->rect().bottomLeft()), true);
        });
    }
    connect(ui_->N1, &QAction::triggered, this, &TMainForm::N1Click);
    connect(ui_->N2, &QAction::triggered, this, &TMainForm::N2Click);
    connect(ui_->N3, &QAction::triggered, this, &TMainForm::N3Click);
    connect(ui_->N4, &QAction::triggered, this, &TMainForm::N4Click);
    connect(ui_->N5, &QAction::triggered, this, &TMainForm::N5Click);
    connect(ui_->N6, &QAction::triggered, this, &TMainForm::N6Click);
}

// The undo and redo commands, the settings and the cancel of an exchange. The window
// holds them, so that their keys work in either look; "СЕРВІС" shows them.
void TMainForm::BuildServiceMenu() {
    undo_ = new QAction(QStringLiteral("Скасувати"), this);
    undo_->setObjectName(QStringLiteral("UndoAction"));
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = new QAction(QStringLiteral("Повторити"), this);
    redo_->setObjectName(QStringLiteral("RedoAction"));
    redo_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    auto* printCard = new QAction(tr("Друкувати картку..."), this);
    printCard->setObjectName(QStringLiteral("PrintCardAction"));
    printCard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(printCard, &QAction::triggered, this, [this] {
        // RefusedPassword is tested last because it shows a box: without commands, or during an
        // exchange, nothing appears.
        if (commands_ != nullptr && exchangeDepth_ == 0 &&
            !RefusedPassword(tr("Картку не надруковано."))) {
            commands_->PrintCard();
        }
    });
    settings_ = new QAction(QStringLiteral("Налаштування..."), this);
    settings_->setObjectName(QStringLiteral("SettingsAction"));
    auto* journal = new QAction(tr("Журнал..."), this);
    journal->setObjectName(QStringLiteral("JournalAction"));
    connect(journal, &QAction::triggered, this, [this] { ShowJournalDialog(*this); });
    fleet_ = new QAction(tr("Флот..."), this);
    fleet_->setObjectName(QStringLiteral("FleetAction"));
    connect(fleet_, &QAction::triggered, this, [this] { OpenFleetDialog(*this); });
    cancel_ = new QAction(this);
    cancel_->setObjectName(QStringLiteral("CancelAction"));
    cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
    cancel_->setEnabled(false);
    auto* help = new QAction(tr("Довідка"), this);
    help->setObjectName(QStringLiteral("HelpAction"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, [this] { ManualDialog::ShowOver(this); });
    // A shortcut works once a widget holds its action. These four are held by the window itself,
    // so their keys do not depend on the menu built below.
    addActions({undo_, redo_, cancel_, help});
    QUndoStack& stack = history_->Stack();
    connect(undo_, &QAction::triggered, &stack, &QUndoStack::undo);
    connect(redo_, &QAction::triggered, &stack, &QUndoStack::redo);
    connect(&stack, &QUndoStack::indexChanged, this, &TMainForm::UpdateUndoActions);
    connect(settings_, &QAction::triggered, this, [this] {
        SettingsDialog dialog(this);
        dialog.exec();
    });
    // Stops nothing by itself: it notes the wish and lets the panel show it. BeginJob clears the
    // mark for the next job.
    connect(cancel_, &QAction::triggered, this, [this] {
        cancelAsked_ = true;
        panel_->Cancelling();
    });
    // Reads undo_, redo_, settings_ and fleet_, so all four must have been made by now.
    UpdateUndoActions();
    // In the classic look compareStation_ stays null, which is why ShowPortChosen and
    // ShowPortNotOpen test it.
    if (look_ == WindowLook::Classic) {
        return;
    }
    QMenu* service = menuBar()->addMenu(QStringLiteral("СЕРВІС"));
    service->setObjectName(QStringLiteral("ServiceMenu"));
    service->addAction(undo_);
    service->addAction(redo_);
    service->addSeparator();
    compareStation_ =
        service->addAction(tr("Порівняти з радіостанцією"), this, &TMainForm::CompareWithStation);
    compareStation_->setObjectName(QStringLiteral("CompareStationAction"));
    // ShowPortChosen enables it once a port is open.
    compareStation_->setEnabled(false);
    service->addAction(tr("Порівняти з файлом..."), this, &TMainForm::CompareWithFile)
        ->setObjectName(QStringLiteral("CompareFileAction"));
    service->addAction(journal);
    service->addAction(printCard);
    service->addAction(fleet_);
    service->addSeparator();
    service->addAction(settings_);
    service->addSeparator();
    service->addAction(help);
}

// Runs whenever the undo stack moves and whenever an exchange locks or unlocks the window. Undo,
// redo, the settings and the fleet are off during an exchange, so none of them can change the
// sheet or the setup under it.
void TMainForm::UpdateUndoActions() {
    const QUndoStack& stack = history_->Stack();
    const bool idle = exchangeDepth_ == 0;
    undo_->setEnabled(idle && stack.canUndo());
    redo_->setEnabled(idle && stack.canRedo());
    undo_->setToolTip(stack.canUndo() ? QStringLiteral("Скасувати: ") + stack.undoText()
                                      : QString());
    redo_->setToolTip(stack.canRedo() ? QStringLiteral("Повторити: ") + stack.redoText()
                                      : QString());
    settings_->setEnabled(idle);
    fleet_->setEnabled(idle);
}

QString TMainForm::Caption() {
    return kTitle;
}

// Empty when the sheet came from a station or a journal line, or has no origin yet.
QString TMainForm::SheetFile() const {
    const SheetOrigin& origin = history_->Origin();
    return origin.kind == SheetOrigin::Kind::File ? origin.name : QString();
}

// The file's name (or the station's port) and "*" once the sheet has changed since, before
// the design's title.
void TMainForm::UpdateTitle() {
    const SheetOrigin& origin = history_->Origin();
    QString name;
    if (origin.kind == SheetOrigin::Kind::File) {
        name = QFileInfo(origin.name).fileName();
    } else if (origin.kind == SheetOrigin::Kind::Station) {
        name = QStringLiteral("РПЗУ з %1").arg(origin.name);
    } else if (origin.kind == SheetOrigin::Kind::Journal) {
        name = origin.name;
    }
    // The star follows the name, or the bare title when there is no name: a changed unit.dat gives
    // "unit.dat* — " and then the design's title.
    const QString changed = history_->Modified() ? QStringLiteral("*") : QString();
    setWindowTitle(InstanceTitle(
        name.isEmpty() ? kTitle + changed : name + changed + QStringLiteral(" — ") + kTitle,
        instance_));
}

TMainForm::~TMainForm() {
    // The override cursor belongs to the whole application, so one left behind would outlast this
    // window.
    if (exchangeDepth_ > 0) {
        QApplication::restoreOverrideCursor();
    }
    // Detached before the grids are deleted: the text an open editor hands over then changes the
    // sheet without calling back into a window that is being destroyed.
    sheet_->SetObserver(nullptr);
    // The grids go first, while the sheet they show still exists: an open editor hands
    // its text to the cell as it closes.
    delete takeCentralWidget();
}

SheetGridView* TMainForm::StringGrid1() const {
    return ui_->StringGrid1;
}
SheetGridView* TMainForm::StringGrid2() const {
    return ui_->StringGrid2;
}

// Boxes are numbered from 1 to 8 and the number is not checked here; CheckChanged tests the range
// before it calls this.
QCheckBox* TMainForm::CheckBox(int box) const {
    QCheckBox* const boxes[] = {ui_->CheckBox1, ui_->CheckBox2, ui_->CheckBox3, ui_->CheckBox4,
                                ui_->CheckBox5, ui_->CheckBox6, ui_->CheckBox7, ui_->CheckBox8};
    return boxes[box - 1];
}

void TMainForm::FormCreate() {
    sheet_->FormCreate();
}

// --- the grids' events ---------------------------------------------------------------

void TMainForm::StringGrid2GetEditMask(int aCol, int aRow, std::string& value) {
    // A request for the edit mask is also the sign that an editor is opening, which the history is
    // told.
    value = sheet_->StringGrid2GetEditMask(aCol, aRow);
    history_->EditorOpened();
}

void TMainForm::StringGrid1GetEditMask(int aCol, int aRow, std::string& value) {
    value = sheet_->StringGrid1GetEditMask(aCol, aRow);
    history_->EditorOpened();
}

// The Change lives until the handler returns, so it spans whatever the sheet writes while the cell
// is being selected.
void TMainForm::StringGrid2SelectCell(int col, int row, bool& canSelect) {
    const SheetHistory::Change checks(*history_, SheetChange::Checks);
    sheet_->StringGrid2SelectCell(col, row, canSelect);
}

void TMainForm::StringGrid1SelectCell(int col, int row, bool& canSelect) {
    const SheetHistory::Change checks(*history_, SheetChange::Checks);
    sheet_->StringGrid1SelectCell(col, row, canSelect);
}

// --- SheetObserver -------------------------------------------------------------------

void TMainForm::CellChanged(GridId grid, int col, int row) {
    (grid == GridId::StringGrid1 ? StringGrid1() : StringGrid2())->CellChanged(col, row);
    // Null while the constructor runs FormCreate. Typing is passed whatever wrote the cell;
    // commands that write many cells hold a SheetHistory::Change around their call.
    if (history_ != nullptr) {
        history_->SheetWritten(SheetChange::Typing);
    }
}

void TMainForm::CheckChanged(int box) {
    if (box < 1 || box > 8) {
        return;
    }
    // Without the blocker, setChecked would emit toggled and write the box back to the sheet.
    const QSignalBlocker quiet(CheckBox(box));
    CheckBox(box)->setChecked(sheet_->Checked(box));
    if (history_ != nullptr) {
        history_->SheetWritten(SheetChange::ToneBox);
    }
}

// Unlike CheckChanged this blocks no signals, because the toggled connection is what applies the
// new layout.
void TMainForm::BandChanged() {
    // Checking one button of the group clears the other; a button that becomes checked
    // runs its layout (see the toggled connections).
    (sheet_->RadioButton2Checked() ? ui_->RadioButton2 : ui_->RadioButton1)->setChecked(true);
    if (history_ != nullptr) {
        history_->SheetWritten(SheetChange::Band);
    }
}

// --- band layouts --------------------------------------------------------------------

void TMainForm::RadioButton1Click() {
    // Gives the channel count row its height back after the other layout has set it to 0.
    StringGrid2()->SetRowHeight(kRowChannelCount, kSettingsRowHeight);
    StringGrid2()->resize(StringGrid2()->width(), kSettingsGridHeight);
    ui_->Label10->setVisible(true);
    ui_->Label11->setVisible(true);
    StringGrid1()->setVisible(true);  // covers Label1 again
}

void TMainForm::RadioButton2Click() {
    // Height 0 hides the row without removing it, so the rows keep their numbers in both bands.
    StringGrid2()->SetRowHeight(kRowChannelCount, 0);
    StringGrid2()->resize(StringGrid2()->width(), kSettingsGridHeight);
    ui_->Label10->setVisible(false);
    ui_->Label11->setVisible(false);
    StringGrid1()->setVisible(false);  // uncovers Label1
}

// --- menu and port commands ----------------------------------------------------------

// Programming, read-out, the files and the port belong to the link and file code, which
// the window reaches through its commands.
void TMainForm::com1Click() {
    if (commands_ != nullptr) {
        commands_->ChoosePort(PortButton::Com1);
    }
}

void TMainForm::com2Click() {
    if (commands_ != nullptr) {
        commands_->ChoosePort(PortButton::Com2);
    }
}

// Refuses an incomplete password before the station is touched. The inner block ends the history's
// Change before MarkUnchanged runs, so the sheet is marked as it stands after the checks. The
// origin is handed back as it was: programming does not alter where the sheet came from, and the
// title just loses its star.
void TMainForm::N1Click() {
    if (commands_ == nullptr || RefusedPassword(QStringLiteral("Станцію не запрограмовано."))) {
        return;
    }
    BeginJob(QStringLiteral("Програмування"));
    bool programmed = false;
    {
        const SheetHistory::Change checks(*history_, SheetChange::Checks);
        programmed = commands_->Program();
    }
    if (programmed) {
        history_->MarkUnchanged(history_->Origin());  // the station holds the sheet now
    }
}

void TMainForm::N2Click() {
    if (commands_ == nullptr || !MayDropChanges(QStringLiteral("зчитуванням РПЗУ"))) {
        return;
    }
    BeginJob(QStringLiteral("Зчитування РПЗУ"));
    // Taken before the exchange, because a port that fails to open leaves both buttons unchecked,
    // and CheckedPort would then name the first port whichever had been chosen.
    const QString port = CheckedPort();
    bool read = false;
    {
        const SheetHistory::Change readOut(*history_, SheetChange::ReadOut);
        read = commands_->ReadMemory();
    }
    if (read) {
        history_->MarkUnchanged({SheetOrigin::Kind::Station, port});
    }
}

void TMainForm::N3Click() {
    if (commands_ == nullptr || !MayDropChanges(QStringLiteral("читанням файлу"))) {
        return;
    }
    std::optional<QString> file;
    {
        // As in N1Click, the Change must end before the sheet is marked unchanged with its new
        // origin.
        const SheetHistory::Change load(*history_, SheetChange::Load);
        file = commands_->LoadFile();
    }
    if (file) {
        history_->MarkUnchanged({SheetOrigin::Kind::File, *file});
    }
}

// Puts a record on the sheet in one Change, after asking about unsaved work. False when there are
// no commands, the user backs out or the record could not be shown. `journalLine` becomes the
// origin's name, which UpdateTitle shows as it stands.
bool TMainForm::OpenRecord(const TParamFileRecord& record, const QString& journalLine) {
    if (commands_ == nullptr || !MayDropChanges(tr("відкриттям рядка журналу"))) {
        return false;
    }
    bool shown = false;
    {
        const SheetHistory::Change open(*history_, SheetChange::JournalLine);
        shown = commands_->ShowRecord(record);
    }
    if (shown) {
        history_->MarkUnchanged({SheetOrigin::Kind::Journal, journalLine});
    }
    return shown;
}

void TMainForm::N4Click() {
    SaveSheet();
}

// True once the file is written. A refused password or a save without a resulting path gives
// false, and MayDropChanges relies on that to hold back the action that would replace the sheet.
bool TMainForm::SaveSheet() {
    if (commands_ == nullptr || RefusedPassword(QStringLiteral("Файл не записано."))) {
        return false;
    }
    std::optional<QString> file;
    {
        const SheetHistory::Change checks(*history_, SheetChange::Checks);
        file = commands_->SaveFile();
    }
    if (file) {
        history_->MarkUnchanged({SheetOrigin::Kind::File, *file});
    }
    return file.has_value();
}

void TMainForm::N5Click() {
    // No question is put during an exchange, when closeEvent only notes the wish to close.
    if (exchangeDepth_ == 0 && !MayDropChanges(QStringLiteral("виходом"))) {
        return;
    }
    // closeEvent takes and clears this mark, and skips its own question about unsaved changes when
    // it is set.
    exitAnswered_ = true;
    if (commands_ != nullptr) {
        commands_->ClosePort();
    }
    close();  // the main window: closing it ends the program
}

void TMainForm::N6Click() {
    // Made at the first use and kept as a child of the window for later ones.
    if (aboutForm_ == nullptr) {
        aboutForm_ = new TAboutForm(this);
    }
    aboutForm_->exec();
}

// The sheet is not replaced, so there is no question about unsaved changes here or in
// CompareWithFile.
void TMainForm::CompareWithStation() {
    if (commands_ == nullptr) {
        return;
    }
    BeginJob(tr("Порівняння з радіостанцією"));
    if (const std::optional<ComparedSource> station = commands_->ReadForComparison()) {
        ShowComparison(*this, *station);
    }
}

void TMainForm::CompareWithFile() {
    if (commands_ == nullptr) {
        return;
    }
    if (const std::optional<ComparedSource> file = commands_->LoadForComparison()) {
        ShowComparison(*this, *file);
    }
}

// True means refused, with the box already shown, so the caller just stops. `consequence` is the
// closing sentence of the box and says what was not done.
bool TMainForm::RefusedPassword(const QString& consequence) {
    if (!PasswordIncomplete(*sheet_)) {
        return false;
    }
    const QString cell = QString::fromStdString(sheet_->StringGrid2.Cells(1, kRowPassword));
    // Counts digits, not characters: "12 4" is reported as 3.
    const auto digits =
        std::count_if(cell.begin(), cell.end(), [](QChar c) { return c.isDigit(); });
    // The last two texts go in with one arg call, which fills both places in a single pass. With
    // separate calls, a cell that contains "%3" would itself be taken for a placeholder.
    ShowMessage(QMessageBox::Warning, kTitle,
                QStringLiteral("Пароль має складатися з шести цифр, а введено %1: «%2». %3")
                    .arg(digits)
                    .arg(cell.trimmed(), consequence));
    return true;
}

// Gives the first port's name when neither button is checked.
QString TMainForm::CheckedPort() const {
    const std::string_view name =
        PortNameOf(ui_->com2->isChecked() ? PortButton::Com2 : PortButton::Com1);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Call it before the command: ExchangeStarted takes the panel's heading from job_, and a cancel
// left from the previous job must not count for this one.
void TMainForm::BeginJob(const QString& job) {
    job_ = job;
    cancelAsked_ = false;
}

// Changes the heading at once during an exchange; otherwise the name waits for the next start.
void TMainForm::ShowJob(const QString& job) {
    job_ = job;
    if (exchangeDepth_ > 0) {
        panel_->SetJob(job);
    }
}

// --- LinkHost ------------------------------------------------------------------------

void TMainForm::ShowInformation(std::string_view text) {
    ShowMessage(QMessageBox::Information, QStringLiteral("Information"),
                QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// The checks that de4tool doctor makes before it opens a device; the box of the failure
// shows them (ShowFailure).
std::string TMainForm::PortOpenFindings(std::string_view device) {
    // The checks are kept whole for ShowFailure, while the text returned holds just the failed
    // ones, one to a line, and is empty when none failed.
    openChecks_ = RunOpenChecks(std::string(device), SystemPathsOfThisMachine());
    std::string findings;
    for (const PortCheck& check : openChecks_) {
        if (check.outcome == CheckOutcome::Failed) {
            findings += (findings.empty() ? "" : "\n") + check.finding.Spoken();
        }
    }
    return findings;
}

// Handles what is pending, then waits about `waitMs` while events go on. User input is therefore
// handled in the middle of an exchange, which is why the controls are locked and closeEvent puts
// off closing.
void TMainForm::ProcessMessages(std::uint32_t waitMs) {
    QCoreApplication::processEvents();
    if (waitMs == 0) {
        return;
    }
    // Sleep in an event loop rather than spin: the window repaints and takes input.
    QEventLoop loop;
    // Qt's coarse timers may be off by some 5 percent; the precise type aims at the millisecond.
    QTimer::singleShot(std::chrono::milliseconds(waitMs), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    loop.exec();
}

void TMainForm::ShowFailure(const LinkResult& failure) {
    if (failure.failure != LinkFailure::OpenFailed) {
        MessageLinkHost::ShowFailure(failure);
        return;
    }
    // The checks of the port that did not open, with the window's advice; the system's
    // reason alone where none were run.
    const std::vector<PortCheck> checks = std::exchange(openChecks_, {});
    // The exchange above also emptied openChecks_, so a later failure cannot show the findings of
    // this one.
    if (checks.empty()) {
        MessageLinkHost::ShowFailure(failure);
    } else {
        ShowMessage(QMessageBox::Information, QStringLiteral("Information"),
                    OpenFailureBoxText(failure.open, checks,
                                       AdviceFactsOf(failure.open.device, failure.open.portName)));
    }
    // Reached by both branches: whatever the box said, the window goes back to the state without a
    // port.
    ShowPortNotOpen();
}

// ShowPortMenu later reads the visibility of N1 as the sign that a port is open, so it has to be
// changed together with the real state.
void TMainForm::ShowPortChosen() {
    ui_->N1->setVisible(true);
    ui_->N2->setVisible(true);
    if (compareStation_ != nullptr) {
        compareStation_->setEnabled(true);
    }
    SetPortGroupColour(QApplication::palette().color(QPalette::Button));
}

void TMainForm::ShowPortNotOpen() {
    ui_->N1->setVisible(false);
    ui_->N2->setVisible(false);
    if (compareStation_ != nullptr) {
        compareStation_->setEnabled(false);
    }
    SetPortGroupColour(kTeal);
    // Neither button checked, so that a click on either opens its port again.
    for (QRadioButton* button : {ui_->com1, ui_->com2}) {
        const QSignalBlocker quiet(button);
        // An exclusive button that is checked cannot be unchecked by setChecked(false), so
        // exclusivity is lifted for the moment. The blocker keeps toggled from running handlers
        // meanwhile.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

// Exchanges may nest, and the outermost one does the work: with two starts and two finishes the
// depth goes 1, 2, 1, 0, locking at the first and unlocking at the last.
void TMainForm::ExchangeStarted() {
    if (exchangeDepth_++ > 0) {
        return;
    }
    // The depth has already been raised in the test above, which matters because LockForExchange
    // calls UpdateUndoActions and that reads it.
    LockForExchange(true);
    panel_->Start(job_.isEmpty() ? QStringLiteral("Обмін зі станцією") : job_);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TMainForm::ExchangeFinished() {
    // Zero is tested before the decrement, so a finish without a start is ignored and the depth
    // never drops below zero.
    if (exchangeDepth_ == 0 || --exchangeDepth_ > 0) {
        return;
    }
    panel_->Stop();
    LockForExchange(false);
    QApplication::restoreOverrideCursor();
    // A close asked for during the exchange was put off by closeEvent; the mark is cleared as it
    // is read, so it leads to one attempt.
    if (std::exchange(closePending_, false)) {
        // After the exchange has wound up (a read-out still loads its image).
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TMainForm::Progress(const LinkStep& step) {
    panel_->Step(step);
}

// Everything that takes input but the panel, and the window's own commands; Escape only
// while locked. The focus comes back where it was.
void TMainForm::LockForExchange(bool locked) {
    if (locked) {
        // Noted first, since disabling the widget that has the focus takes the focus away from it.
        focusBefore_ = QApplication::focusWidget();
    }
    ui_->MainMenu1->setEnabled(!locked);
    // Direct children are enough, because disabling a widget disables what it contains. Unlocking
    // enables each of them but the panel, so a control disabled for another reason would come out
    // enabled.
    for (QWidget* control : ui_->ClientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != panel_) {
            control->setEnabled(!locked);
        }
    }
    cancel_->setEnabled(locked);
    UpdateUndoActions();
    if (locked) {
        setFocus();  // the grids are locked: Escape comes to the window
    } else if (focusBefore_ != nullptr) {
        focusBefore_->setFocus();
    }
}

// --- message boxes -------------------------------------------------------------------

void TMainForm::ShowMessage(QMessageBox::Icon icon, const QString& title, const QString& text) {
    // The link shows its boxes in the middle of an exchange, under the wait cursor.
    const bool waiting = exchangeDepth_ > 0;
    // `waiting` is read once, before the box runs its own event loop, so that the cursor is popped
    // exactly when it was pushed. Popping the arrow brings the wait cursor back.
    if (waiting) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    // When this hook is set it receives the box's content and nothing is shown, so no one has to
    // press a button.
    if (onMessageBox) {
        onMessageBox({icon, title, text, QMessageBox::Ok});
    } else {
        QMessageBox box(icon, title, text, QMessageBox::Ok, this);
        box.exec();
    }
    if (waiting) {
        QApplication::restoreOverrideCursor();
    }
}

// Adds the full stop itself, so `message` should come without one.
void TMainForm::ShowError(std::string_view message) {
    ShowMessage(QMessageBox::Critical, kTitle,
                QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())) +
                    QLatin1Char('.'));
}

bool TMainForm::AskToGoOn(const QString& text) {
    // A programming asks between its exchanges, under the wait cursor.
    const bool waiting = exchangeDepth_ > 0;
    if (waiting) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    const QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    bool yes = false;
    if (onQuestion) {
        yes = onQuestion({QMessageBox::Warning, kTitle, text, buttons});
    } else {
        QMessageBox box(QMessageBox::Warning, kTitle, text, buttons, this);
        // Enter means No, and closing the box without an answer is not Yes either, so going on
        // takes a deliberate choice.
        box.setDefaultButton(QMessageBox::No);
        yes = box.exec() == QMessageBox::Yes;
    }
    if (waiting) {
        QApplication::restoreOverrideCursor();
    }
    return yes;
}

// True when the caller may replace or abandon the sheet: it is unchanged, has just been saved, or
// the user gave the changes up. `before` completes the question after "перед", so it must be in
// the instrumental case, like "виходом".
bool TMainForm::MayDropChanges(const QString& before) {
    if (!history_->Modified()) {
        return true;
    }
    const QString text =
        QStringLiteral("Аркуш змінено і не записано. Записати його перед %1?").arg(before);
    const QMessageBox::StandardButtons buttons =
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    if (onChoice) {
        answer = onChoice({QMessageBox::Question, kTitle, text, buttons});
    } else {
        QMessageBox box(QMessageBox::Question, kTitle, text, buttons, this);
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        answer = static_cast<QMessageBox::StandardButton>(box.exec());
    }
    if (answer == QMessageBox::Save) {
        // Choosing to save is not enough: if the file was not written, the changes are still
        // unsaved and the caller must not go on.
        return SaveSheet();
    }
    return answer == QMessageBox::Discard;
}

// --- window --------------------------------------------------------------------------

void TMainForm::ShowPortDevices(const QString& com1Device, const QString& com2Device) {
    // The slots must agree with IndexOf, by which the tips and the port menu look them up.
    portDevice_[0] = com1Device;
    portDevice_[1] = com2Device;
    for (const PortButton button : kPortButtons) {
        UpdatePortTip(button);
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (exchangeDepth_ > 0) {
        // ExchangeFinished sees the mark and closes the window once the last exchange has ended.
        closePending_ = true;
        event->ignore();
        return;
    }
    if (!MayCloseWithFleet(*this)) {
        event->ignore();
        return;
    }
    // "ВИХІД" has asked already; the close box asks now.
    if (!std::exchange(exitAnswered_, false) && !MayDropChanges(QStringLiteral("виходом"))) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TMainForm::SetPortGroupColour(const QColor& colour) {
    QPalette pal = ui_->GroupBox2->palette();
    pal.setColor(QPalette::Window, colour);
    ui_->GroupBox2->setPalette(pal);
    // Without this a child widget does not paint its own Window colour, and the new palette would
    // not show.
    ui_->GroupBox2->setAutoFillBackground(true);
}

void TMainForm::FitOuterSize() {
    const QMargins frame = FrameFit::FrameMargins(*this);
    // The designed size includes the frame. A frame of 1 pixel left, right and below and 28 above
    // leaves a client area of 665 by 448.
    const QSize client = kOuterSize.shrunkBy(frame);
    // Must come before resize: the minimum from an earlier fit with a thinner frame would be
    // larger, and Qt would not let the window shrink below it.
    setMinimumSize(client);  // never smaller than designed
    if (client != size()) {
        resize(client);
    }
    move(OuterTarget().topLeft());  // the frame's corner
}

QRect TMainForm::OuterTarget() const {
    // Each further instance is shifted by its own offset, then kept within the usable part of the
    // screen. The FrameFit check in the constructor compares against this same rectangle, so both
    // must use one rule.
    const QRect designed(kOuterPosition + InstanceOffset(instance_), kOuterSize);
    return screen() != nullptr ? OnScreen(designed, screen()->availableGeometry()) : designed;
}

// Both the window's place and its title depend on the number, so both are renewed.
void TMainForm::SetInstance(int number) {
    instance_ = number;
    move(OuterTarget().topLeft());
    UpdateTitle();
}

// --- port buttons' menu ------------------------------------------------------------

QRadioButton* TMainForm::ButtonOf(PortButton button) const {
    return button == PortButton::Com2 ? ui_->com2 : ui_->com1;
}

void TMainForm::SetPortNote(PortButton button, const QString& note) {
    portNote_[IndexOf(button)] = note;
    UpdatePortTip(button);
}

void TMainForm::UpdatePortTip(PortButton button) {
    const int i = IndexOf(button);
    // The note, if there is one, goes on a second line under the device.
    ButtonOf(button)->setToolTip(portNote_[i].isEmpty()
                                     ? portDevice_[i]
                                     : portDevice_[i] + QLatin1Char('\n') + portNote_[i]);
}

void TMainForm::ShowPortMenu(PortButton button, const QPoint& globalPos, bool fromKeyboard) {
    // Read afresh each time, so an adapter plugged in after the start is there.
    const QList<PresentPort> present = PresentPorts();
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu has to outlive this method and deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("portMenu"));
    const auto fill = [this, &present](QMenu& into, PortButton which) {
        PortMenuState state{which, portDevice_[IndexOf(which)], {}, PortButton::Com1};
        // The open port is read off the controls: N1 is visible while one is open, and the checked
        // button says which. Otherwise openDevice stays empty.
        if (ui_->N1->isVisible() && (ui_->com1->isChecked() || ui_->com2->isChecked())) {
            state.openButton = ui_->com2->isChecked() ? PortButton::Com2 : PortButton::Com1;
            state.openDevice = portDevice_[IndexOf(state.openButton)];
        }
        // These callbacks run after this method has returned, so they hold the button by value.
        // `present` is used by reference just while the menu is being filled.
        FillPortMenu(
            into, present, state, [this, which](const QString& d) { PickPortDevice(which, d); },
            [this, which] { AskOtherDevice(which); });
    };
    fill(*menu, button);
    if (fromKeyboard) {
        // The other button's devices, without opening its port first.
        const PortButton other = button == PortButton::Com2 ? PortButton::Com1 : PortButton::Com2;
        menu->addSeparator();
        QMenu* sub = menu->addMenu(PortCaption(other));
        sub->setObjectName(QStringLiteral("otherPortMenu"));
        fill(*sub, other);
    }
    menu->popup(globalPos);
    // The first entry is made active, so the arrow keys and Enter work at once.
    menu->setActiveAction(menu->actions().value(0));
}

void TMainForm::AskOtherDevice(PortButton button) {
    OtherDeviceDialog dialog(portDevice_[IndexOf(button)], this);
    // An accepted dialog with an empty name changes nothing.
    if (dialog.exec() == QDialog::Accepted && !dialog.Device().isEmpty()) {
        PickPortDevice(button, dialog.Device());
    }
}

void TMainForm::PickPortDevice(PortButton button, const QString& device) {
    // A choice can arrive after an exchange has started, and the port must not be changed under
    // it.
    if (commands_ == nullptr || exchangeDepth_ > 0) {
        return;
    }
    // As the command line names a device: "com1", a relative path, "ttyUSB0".
    const QString path = NameText(DeviceForArgument(NativeName(device)));
    // Must come before the click below, which opens the button's port and would otherwise still
    // use the previous device.
    commands_->SetPortDevice(button, NativeName(path));
    RememberAdapter(button, AdapterOf(path, PresentPorts()), path);
    // The old note spoke of the device used until now; clearing it also renews the tip.
    SetPortNote(button, {});
    QRadioButton* radio = ButtonOf(button);
    // Checking a button that is checked already emits no toggled signal, so its handler is called
    // directly to open the port again on the new device.
    if (radio->isChecked()) {
        button == PortButton::Com2 ? com2Click() : com1Click();
    } else {
        radio->setChecked(true);  // runs the click, as a click on the button does
    }
}

}  // namespace de4

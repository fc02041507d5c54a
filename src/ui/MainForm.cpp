#include "ui/MainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <chrono>
#include <utility>

#include "platform/Arguments.h"
#include "platform/PortChecks.h"
#include "platform/System.h"
#include "ui/AboutForm.h"
#include "ui/CheckHints.h"
#include "ui/FrameFit.h"
#include "ui/MainCommands.h"
#include "ui/PortChoice.h"
#include "ui/ProgramIcon.h"
#include "ui/SheetGridView.h"
#include "ui/WindowFonts.h"
#include "ui_MainForm.h"

namespace de4 {
namespace {

// Outer size of the window, frame included.
constexpr QSize kOuterSize(667, 477);
constexpr QPoint kOuterPosition(67, 43);

const QColor kTeal(0, 128, 128);

// Settings grid: row 8 ("КІЛЬКІСТЬ КАНАЛІВ") shows only in the VHF layout, and the grid
// is 305 high once a layout has been applied (297 before).
constexpr int kSettingsRowHeight = 28;
constexpr int kSettingsGridHeight = 305;

}  // namespace

TMainForm::TMainForm(ParamSheet* sheet, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::TMainForm>()),
      ownSheet_(sheet != nullptr ? nullptr : std::make_unique<ParamSheet>()),
      sheet_(sheet != nullptr ? sheet : ownSheet_.get()) {
    ui_->setupUi(this);
    move(kOuterPosition);
    // The outer size and place, frame included: at the first show, and again once the
    // window manager's frame has come.
    new FrameFit(
        *this, [this] { FitOuterSize(); },
        [this] {
            return geometry().marginsAdded(FrameFit::FrameMargins(*this)) ==
                   QRect(kOuterPosition, kOuterSize);
        },
        false);
    setWindowIcon(ProgramIcon());

    // Every control at 13 pixels, in the face of WindowFonts.h.
    QFont font;
    font.setFamilies(MainWindowFaces());
    font.setPixelSize(13);
    setFont(font);
    for (QLabel* label : findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
    }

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
        return WipeHint(*sheet_, GridId::StringGrid2, c, r);
    };
    StringGrid1()->onCheckHint = [this](int c, int r) {
        return WipeHint(*sheet_, GridId::StringGrid1, c, r);
    };

    SetPortGroupColour(kTeal);

    // Show the sheet as it is, then follow it.
    for (int box = 1; box <= 8; ++box) {
        CheckBox(box)->setChecked(sheet_->Checked(box));
    }
    (sheet_->RadioButton2Checked() ? ui_->RadioButton2 : ui_->RadioButton1)->setChecked(true);
    sheet_->SetObserver(this);

    for (int box = 1; box <= 8; ++box) {
        connect(CheckBox(box), &QCheckBox::toggled, this,
                [this, box](bool on) { sheet_->SetChecked(box, on); });
    }
    // toggled(true) comes only when a button becomes checked: a click on the button that
    // is checked already runs nothing. Checking one from the sheet (a file load) runs its
    // layout, too.
    connect(ui_->RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) {
            return;
        }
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
    }
    connect(ui_->N1, &QAction::triggered, this, &TMainForm::N1Click);
    connect(ui_->N2, &QAction::triggered, this, &TMainForm::N2Click);
    connect(ui_->N3, &QAction::triggered, this, &TMainForm::N3Click);
    connect(ui_->N4, &QAction::triggered, this, &TMainForm::N4Click);
    connect(ui_->N5, &QAction::triggered, this, &TMainForm::N5Click);
    connect(ui_->N6, &QAction::triggered, this, &TMainForm::N6Click);

    FormCreate();
}

TMainForm::~TMainForm() {
    if (exchangeDepth_ > 0) {
        QApplication::restoreOverrideCursor();
    }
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
    value = sheet_->StringGrid2GetEditMask(aCol, aRow);
}

void TMainForm::StringGrid1GetEditMask(int aCol, int aRow, std::string& value) {
    value = sheet_->StringGrid1GetEditMask(aCol, aRow);
}

void TMainForm::StringGrid2SelectCell(int col, int row, bool& canSelect) {
    sheet_->StringGrid2SelectCell(col, row, canSelect);
}

void TMainForm::StringGrid1SelectCell(int col, int row, bool& canSelect) {
    sheet_->StringGrid1SelectCell(col, row, canSelect);
}

// --- SheetObserver -------------------------------------------------------------------

void TMainForm::CellChanged(GridId grid, int col, int row) {
    (grid == GridId::StringGrid1 ? StringGrid1() : StringGrid2())->CellChanged(col, row);
}

void TMainForm::CheckChanged(int box) {
    if (box < 1 || box > 8) {
        return;
    }
    const QSignalBlocker quiet(CheckBox(box));
    CheckBox(box)->setChecked(sheet_->Checked(box));
}

void TMainForm::BandChanged() {
    // Checking one button of the group clears the other; a button that becomes checked
    // runs its layout (see the toggled connections).
    (sheet_->RadioButton2Checked() ? ui_->RadioButton2 : ui_->RadioButton1)->setChecked(true);
}

// --- band layouts --------------------------------------------------------------------

void TMainForm::RadioButton1Click() {
    StringGrid2()->SetRowHeight(kRowChannelCount, kSettingsRowHeight);
    StringGrid2()->resize(StringGrid2()->width(), kSettingsGridHeight);
    ui_->Label10->setVisible(true);
    ui_->Label11->setVisible(true);
    StringGrid1()->setVisible(true);  // covers Label1 again
}

void TMainForm::RadioButton2Click() {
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

void TMainForm::N1Click() {
    if (commands_ != nullptr) {
        commands_->Program();
    }
}

void TMainForm::N2Click() {
    if (commands_ != nullptr) {
        commands_->ReadMemory();
    }
}

void TMainForm::N3Click() {
    if (commands_ != nullptr) {
        commands_->LoadFile();
    }
}

void TMainForm::N4Click() {
    if (commands_ != nullptr) {
        commands_->SaveFile();
    }
}

void TMainForm::N5Click() {
    if (commands_ != nullptr) {
        commands_->ClosePort();
    }
    close();  // the main window: closing it ends the program
}

void TMainForm::N6Click() {
    if (aboutForm_ == nullptr) {
        aboutForm_ = new TAboutForm(this);
    }
    aboutForm_->exec();
}

// --- LinkHost ------------------------------------------------------------------------

void TMainForm::ShowInformation(std::string_view text) {
    ShowMessage(QMessageBox::Information, QStringLiteral("Information"),
                QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// The failures of the checks that de4tool doctor makes before it opens a device, as it
// prints them.
std::string TMainForm::PortOpenFindings(std::string_view device) {
    std::string findings;
    for (const PortCheck& check : RunOpenChecks(std::string(device), SystemPathsOfThisMachine())) {
        if (check.outcome == CheckOutcome::Failed) {
            findings += (findings.empty() ? "" : "\n") + PortCheckText(check);
        }
    }
    return findings;
}

void TMainForm::ProcessMessages(std::uint32_t waitMs) {
    QCoreApplication::processEvents();
    if (waitMs == 0) {
        return;
    }
    // Sleep in an event loop rather than spin: the window repaints and takes input.
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(waitMs), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    loop.exec();
}

void TMainForm::ShowPortChosen() {
    ui_->N1->setVisible(true);
    ui_->N2->setVisible(true);
    SetPortGroupColour(QApplication::palette().color(QPalette::Button));
}

void TMainForm::ExchangeStarted() {
    if (exchangeDepth_++ > 0) {
        return;
    }
    ui_->MainMenu1->setEnabled(false);
    ui_->GroupBox2->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TMainForm::ExchangeFinished() {
    if (exchangeDepth_ == 0 || --exchangeDepth_ > 0) {
        return;
    }
    ui_->MainMenu1->setEnabled(true);
    ui_->GroupBox2->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (std::exchange(closePending_, false)) {
        // After the exchange has wound up (a read-out still loads its image).
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// --- message boxes -------------------------------------------------------------------

void TMainForm::ShowMessage(QMessageBox::Icon icon, const QString& title, const QString& text) {
    // The link shows its boxes in the middle of an exchange, under the wait cursor.
    const bool waiting = exchangeDepth_ > 0;
    if (waiting) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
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

void TMainForm::ShowError(std::string_view message) {
    ShowMessage(QMessageBox::Critical, windowTitle(),
                QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())) +
                    QLatin1Char('.'));
}

bool TMainForm::AskToGoOn(const QString& text) {
    const QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (onQuestion) {
        return onQuestion({QMessageBox::Warning, windowTitle(), text, buttons});
    }
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, buttons, this);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// --- window --------------------------------------------------------------------------

void TMainForm::ShowPortDevices(const QString& com1Device, const QString& com2Device) {
    portDevice_[0] = com1Device;
    portDevice_[1] = com2Device;
    for (const PortButton button : kPortButtons) {
        UpdatePortTip(button);
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (exchangeDepth_ > 0) {
        closePending_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TMainForm::SetPortGroupColour(const QColor& colour) {
    QPalette pal = ui_->GroupBox2->palette();
    pal.setColor(QPalette::Window, colour);
    ui_->GroupBox2->setPalette(pal);
    ui_->GroupBox2->setAutoFillBackground(true);
}

void TMainForm::FitOuterSize() {
    const QMargins frame = FrameFit::FrameMargins(*this);
    const QSize client = kOuterSize.shrunkBy(frame);
    if (client != size()) {
        resize(client);
    }
    move(kOuterPosition);  // the frame's corner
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
    ButtonOf(button)->setToolTip(portNote_[i].isEmpty()
                                     ? portDevice_[i]
                                     : portDevice_[i] + QLatin1Char('\n') + portNote_[i]);
}

void TMainForm::ShowPortMenu(PortButton button, const QPoint& globalPos) {
    // Read afresh each time, so an adapter plugged in after the start is there.
    const QList<PresentPort> present = PresentPorts();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("portMenu"));
    for (const PresentPort& port : present) {
        QAction* action = menu->addAction(port.text);
        const QString device = port.device;
        connect(action, &QAction::triggered, this,
                [this, button, device] { PickPortDevice(button, device); });
    }
    if (!present.isEmpty()) {
        menu->addSeparator();
    }
    QAction* other = menu->addAction(QStringLiteral("Інший пристрій..."));
    connect(other, &QAction::triggered, this, [this, button] {
        const int i = IndexOf(button);
        bool ok = false;
        const QString device = QInputDialog::getText(this, QStringLiteral("Інший пристрій"),
                                                     QStringLiteral("Пристрій:"), QLineEdit::Normal,
                                                     portDevice_[i], &ok)
                                   .trimmed();
        if (ok && !device.isEmpty()) {
            PickPortDevice(button, device);
        }
    });
    menu->popup(globalPos);
}

void TMainForm::PickPortDevice(PortButton button, const QString& device) {
    if (commands_ == nullptr || exchangeDepth_ > 0) {
        return;
    }
    // As the command line names a device: "com1", a relative path, "ttyUSB0".
    const QString path = NameText(DeviceForArgument(NativeName(device)));
    commands_->SetPortDevice(button, NativeName(path));
    RememberAdapter(button, AdapterOf(path, PresentPorts()), path);
    SetPortNote(button, {});
    QRadioButton* radio = ButtonOf(button);
    if (radio->isChecked()) {
        button == PortButton::Com2 ? com2Click() : com1Click();
    } else {
        radio->setChecked(true);  // runs the click, as a click on the button does
    }
}

}  // namespace de4

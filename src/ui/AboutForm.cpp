#include "ui/AboutForm.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "ui/FrameFit.h"
#include "ui/ProgramIcon.h"
#include "ui/WindowFonts.h"
#include "ui_AboutForm.h"

namespace de4 {

TAboutForm::TAboutForm(QWidget* parent)
    // The hints name what the frame may have: a title and a close button, nothing else.
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TAboutForm>()) {
    ui_->setupUi(this);
    setFixedSize(298, 213);  // client area

    ui_->Panel1->SetBevelOuter(BevelPanel::Lowered);
    ui_->Panel1->SetBevelInner(BevelPanel::Raised);
    ui_->ProgramIcon->setPixmap(ProgramIconPixmap(128));

    // The labels: 11 pixels, bold, black, in the face of WindowFonts.h ("MS Sans Serif" or
    // DejaVu Sans Condensed, which comes closest to it: the same 13-pixel line, so the
    // two-line credit fits its 26 pixels, and narrow enough for the 187-pixel product name).
    QFont labelFont;
    labelFont.setFamilies(AboutLabelFaces());
    labelFont.setPixelSize(11);
    labelFont.setBold(true);
    for (QLabel* label : {ui_->ProductName, ui_->Version, ui_->Credit1, ui_->Credit2}) {
        label->setFont(labelFont);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(pal);
    }

    ui_->OKButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui_->OKButton->setDefault(true);
    ui_->OKButton->setFocus();

    // Centred by its frame: at every opening, and again once the frame has come.
    new FrameFit(
        *this, [this] { CentreFrame(); },
        [this] {
            const QScreen* where = screen();
            return where == nullptr ||
                   geometry().marginsAdded(FrameFit::FrameMargins(*this)).center() ==
                       where->availableGeometry().center();
        },
        true);
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ClearNativeTitle(*this);  // before the box is mapped: the frame never shows a name
    ui_->OKButton->setFocus();
}

void TAboutForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
        isVisible()) {
        // After the window manager has done with the state change.
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
        });
    }
}

void TAboutForm::CentreFrame() {
    QScreen* where = screen();
    if (where == nullptr) {
        return;
    }
    QRect frame = geometry().marginsAdded(FrameFit::FrameMargins(*this));
    frame.moveCenter(where->availableGeometry().center());
    move(frame.topLeft());  // a window's place is its frame's
}

}  // namespace de4

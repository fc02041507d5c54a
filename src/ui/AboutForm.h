// The About box: what the program is, its version and who made it. A fixed dialog frame
// (no resizing, no maximising, no minimising), no title text (not even the program's
// name, which the toolkit would put there), the frame centred on the screen whenever the
// box opens, OK (with the focus) closes it. Made over the main window (its parent), so
// that the window manager keeps the two together. A window manager that minimises it all
// the same (Openbox offers that for every dialog) sees it come back at once: a modal box
// out of sight would leave the main window taking no input.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TAboutForm;
}

namespace de4 {

class TAboutForm : public QDialog {
    Q_OBJECT

  public:
    explicit TAboutForm(QWidget* parent = nullptr);
    ~TAboutForm() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void CentreFrame();

    std::unique_ptr<Ui::TAboutForm> ui_;
};

}  // namespace de4

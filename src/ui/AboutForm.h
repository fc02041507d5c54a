// The About box: what the program is, its version and who made it. A fixed dialog frame
// (no resizing, no maximising), no title text (not even the program's name, which the
// toolkit would put there), the frame centred on the screen whenever the box opens, OK
// (with the focus) closes it.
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

  private:
    void CentreFrame();

    std::unique_ptr<Ui::TAboutForm> ui_;
};

}  // namespace de4

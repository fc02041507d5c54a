// The About box: what the program is, its version and who made it. Fixed size, no title
// text, centred on the screen whenever it opens, OK (with the focus) closes it.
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
    std::unique_ptr<Ui::TAboutForm> ui_;
};

}  // namespace de4

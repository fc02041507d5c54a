// A panel with an outer and an inner bevel, each raised, lowered or absent, one pixel
// wide, the outer one at the panel's edge and the inner one just inside it.
#pragma once

#include <QFrame>

namespace de4 {

class BevelPanel : public QFrame {
    Q_OBJECT

  public:
    enum Bevel { None, Lowered, Raised };

    explicit BevelPanel(QWidget* parent = nullptr);

    Bevel BevelOuter() const { return outer_; }
    Bevel BevelInner() const { return inner_; }
    void SetBevelOuter(Bevel bevel);
    void SetBevelInner(Bevel bevel);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Bevel outer_ = Raised;
    Bevel inner_ = None;
};

}  // namespace de4

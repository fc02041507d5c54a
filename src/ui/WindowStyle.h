// The program's widget style: Qt's Fusion with the looks of the classic desktop the window
// was laid out on:
// - check box and radio button metrics: a 13-pixel indicator, 4 pixels to the caption, so
//   that captions such as "КХ" fit their 33-pixel buttons;
// - the menu bar shows where the mouse and the keyboard are: the command under the mouse,
//   or the keyboard's current command after Alt, is drawn in the highlight colours (Fusion
//   marks a command only while its menu is open, and these commands have none); Alt, on
//   its own, takes the keyboard to the menu bar;
// - keyboard accelerators ("Com&1") are underlined while Alt is held down, not otherwise;
// - the focus frame of check boxes and radio buttons is a dotted line in the text colour
//   of their group, so it shows on any background (the teal port group included).
#pragma once

#include <QProxyStyle>

namespace de4 {

class WindowStyle : public QProxyStyle {
    Q_OBJECT

  public:
    WindowStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    void polish(QApplication* app) override;
    void unpolish(QApplication* app) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    // Alt is held down (as this style saw the keys).
    bool AltHeld() const { return altHeld_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SetAltHeld(bool held);

    bool altHeld_ = false;
};

// The faces the program carries (WindowFonts.h), the style and the window icon, for every
// program that shows the window.
void SetUpApplication();

}  // namespace de4

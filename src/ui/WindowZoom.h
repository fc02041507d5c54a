// The window's zoom: 100 % is the window as designed, and up to 200 % every control of
// it grows with it, fonts, places and sizes alike.
//
// The zoom learns the design once, as the window has just been built: the place of each
// control that no layout places, the font of each control that has one of its own (the
// window's, whose font the rest inherit, among them). A zoom puts every control at its
// designed figures times the zoom, and then, above 100 %, widens a caption that rounding
// would cut to the width its text takes. The grids scale their own rows and columns
// (SheetGridView::SetZoom); the style reads the zoom for the boxes' indicators
// (ZoomPercentOf). At 100 % every figure is the design's own.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace de4 {

inline constexpr int kZoomMinimum = 100;
inline constexpr int kZoomMaximum = 200;
inline constexpr int kZoomStep = 25;

// The zoom of the window `widget` is in, in percent (100 outside a zoomed window).
int ZoomPercentOf(const QWidget* widget);

// `designed` pixels at `percent`, rounded to the nearest pixel.
int Zoomed(int designed, int percent);

// A window the zoomed window opens (a message box) in its own font at `percent`; at 100 %
// it is left as it is.
void ZoomWindowFont(QWidget& window, int percent);

class WindowZoom : public QObject {
    Q_OBJECT

  public:
    // Learns the design of `window` and everything in it.
    explicit WindowZoom(QWidget& window);

    int Percent() const { return percent_; }
    // Clamped to 100..200; a step of Ctrl+plus or Ctrl+minus is kZoomStep.
    void SetPercent(int percent);

    int Scaled(int designed) const { return Zoomed(designed, percent_); }
    QSize Scaled(QSize designed) const;

    // A control given a new designed height (the band's layouts size the settings grid).
    void SetDesignedHeight(QWidget& control, int height);

  signals:
    void Changed(int percent);

  private:
    struct Control {
        QPointer<QWidget> widget;
        QRect place;   // designed; empty where a layout places it
        bool ownFont;  // a font of its own, scaled from `font`
        QFont font;
    };
    void Learn(QWidget& widget, bool placed);
    void Apply();
    void Uncut(QWidget& widget) const;

    QWidget& window_;
    std::vector<Control> controls_;
    int percent_ = kZoomMinimum;
};

}  // namespace de4

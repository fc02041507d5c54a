// Placing a top-level window by its frame, title bar and borders included.
//
// A window manager puts its frame round a window some time after the window is shown, and
// only then are the frame's sizes known; the window manager may also place the frame
// after the toolkit has placed the window. FrameFit runs a window's fit when the window
// is shown and again whenever the window is framed but not where and how it should be (it
// looks at each move and resize of the window and every few milliseconds after the show,
// until the fit has held for a moment or a few seconds have passed). Without a window
// manager the frame has no size and the fit runs at the show only.
#pragma once

#include <QMargins>
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace de4 {

class FrameFit : public QObject {
    Q_OBJECT

  public:
    // `fit` runs at the first show only, or at every show with `everyShow`, and again
    // while the window is framed but `fitted` says no (until a few seconds after the show).
    FrameFit(QWidget& window, std::function<void()> fit, std::function<bool()> fitted,
             bool everyShow);

    // The frame's width at each side of the window's client area, as far as it is known.
    static QMargins FrameMargins(const QWidget& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fit();
    void Look();

    QWidget& window_;
    std::function<void()> fit_;
    std::function<bool()> fitted_;
    bool everyShow_;
    bool shown_ = false;
    QTimer look_;
    int looks_ = 0;   // milliseconds looked for the frame since the show
    int heldMs_ = 0;  // milliseconds the fit has held
};

// Writes an empty title into the window system's record of `window`, where the toolkit
// would put the program's name for a window without a title. Call it once the window's
// native window exists and before it is mapped (from showEvent); elsewhere it does nothing.
void ClearNativeTitle(QWidget& window);

}  // namespace de4

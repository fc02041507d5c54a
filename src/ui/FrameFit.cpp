#include "ui/FrameFit.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace de4 {
namespace {

// How often and how long to look for the frame after a show. A window manager frames a
// new window within a few milliseconds; the give-up only ends the looking where there is
// none.
constexpr int kLookEveryMs = 10;
constexpr int kLookForMs = 3000;
// A fit that has held this long is taken as the window manager's last word.
constexpr int kSettledMs = 200;

}  // namespace

FrameFit::FrameFit(QWidget& window, std::function<void()> fit, std::function<bool()> fitted,
                   bool everyShow)
    : QObject(&window),
      window_(window),
      fit_(std::move(fit)),
      fitted_(std::move(fitted)),
      everyShow_(everyShow) {
    window_.installEventFilter(this);
    look_.setInterval(kLookEveryMs);
    connect(&look_, &QTimer::timeout, this, [this] {
        looks_ += kLookEveryMs;
        Look();
    });
}

QMargins FrameFit::FrameMargins(const QWidget& window) {
    // The native window's own answer: the widget's copy is brought up to date only when
    // the window moves, and a window manager may frame a window without moving it.
    const QWindow* native = window.windowHandle();
    return native != nullptr ? native->frameMargins() : QMargins();
}

void FrameFit::Fit() {
    fit_();
}

void FrameFit::Look() {
    // The window manager may still place the frame after a first fit: keep looking until
    // the fit has held for a while.
    const bool framed = !FrameMargins(window_).isNull();
    if (framed && fitted_()) {
        heldMs_ += kLookEveryMs;
    } else {
        heldMs_ = 0;
        if (framed) {
            Fit();
        }
    }
    if (heldMs_ >= kSettledMs || looks_ >= kLookForMs) {
        look_.stop();
    }
}

bool FrameFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::Show:
            if (everyShow_ || !shown_) {
                shown_ = true;
                Fit();
                looks_ = 0;
                heldMs_ = 0;
                look_.start();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (look_.isActive() && !FrameMargins(window_).isNull() && !fitted_()) {
                heldMs_ = 0;
                Fit();
            }
            break;
        case QEvent::Hide:
            look_.stop();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace de4

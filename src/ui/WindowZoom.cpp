#include "ui/WindowZoom.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace de4 {
namespace {

constexpr char kZoomProperty[] = "de4ZoomPercent";

QFont ScaledFont(QFont font, int percent) {
    if (font.pixelSize() > 0) {
        font.setPixelSize(Zoomed(font.pixelSize(), percent));
    } else if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * percent / 100.0);
    }
    return font;
}

}  // namespace

int ZoomPercentOf(const QWidget* widget) {
    if (widget == nullptr) {
        return kZoomMinimum;
    }
    const QVariant percent = widget->window()->property(kZoomProperty);
    return percent.isValid() ? percent.toInt() : kZoomMinimum;
}

int Zoomed(int designed, int percent) {
    return static_cast<int>(std::lround(designed * percent / 100.0));
}

void ZoomWindowFont(QWidget& window, int percent) {
    if (percent != kZoomMinimum) {
        window.setFont(ScaledFont(window.font(), percent));
    }
}

WindowZoom::WindowZoom(QWidget& window) : QObject(&window), window_(window) {
    Learn(window, false);
}

// The widget's font if it has one of its own, its place if no layout gives it one, and
// the same of its children; a scroll area places its own parts.
void WindowZoom::Learn(QWidget& widget, bool placed) {
    const bool ownFont = widget.testAttribute(Qt::WA_SetFont) || widget.isWindow();
    controls_.push_back({&widget, placed ? widget.geometry() : QRect(), ownFont, widget.font()});
    if (qobject_cast<QAbstractScrollArea*>(&widget) != nullptr) {
        return;
    }
    const bool childrenPlaced = widget.layout() == nullptr;
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        Learn(*child, childrenPlaced && !child->isWindow());
    }
}

void WindowZoom::SetPercent(int percent) {
    percent = std::clamp(percent, kZoomMinimum, kZoomMaximum);
    if (percent == percent_) {
        return;
    }
    percent_ = percent;
    Apply();
    emit Changed(percent_);
}

QSize WindowZoom::Scaled(QSize designed) const {
    return {Scaled(designed.width()), Scaled(designed.height())};
}

void WindowZoom::SetDesignedHeight(QWidget& control, int height) {
    for (Control& known : controls_) {
        if (known.widget == &control && !known.place.isNull()) {
            known.place.setHeight(height);
        }
    }
    control.resize(control.width(), Scaled(height));
}

// The fonts first, so that a caption's width is measured in its new font.
void WindowZoom::Apply() {
    window_.setProperty(kZoomProperty, percent_);
    for (const Control& control : controls_) {
        if (control.widget != nullptr && control.ownFont) {
            control.widget->setFont(ScaledFont(control.font, percent_));
        }
    }
    for (const Control& control : controls_) {
        if (control.widget == nullptr || control.place.isNull()) {
            continue;
        }
        const QRect& p = control.place;
        control.widget->setGeometry(Scaled(p.x()), Scaled(p.y()), Scaled(p.width()),
                                    Scaled(p.height()));
        if (percent_ > kZoomMinimum) {
            Uncut(*control.widget);
        }
    }
}

// A label or a button as wide and as high as its caption takes, if the zoom's rounding
// left it narrower.
void WindowZoom::Uncut(QWidget& widget) const {
    if (qobject_cast<QLabel*>(&widget) == nullptr &&
        qobject_cast<QAbstractButton*>(&widget) == nullptr) {
        return;
    }
    const QSize needed = widget.sizeHint();
    const QSize size = widget.size();
    if (needed.width() > size.width() || needed.height() > size.height()) {
        widget.resize(std::max(size.width(), needed.width()),
                      std::max(size.height(), needed.height()));
    }
}

}  // namespace de4

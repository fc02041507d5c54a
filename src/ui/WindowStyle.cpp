/*
 * Adjusts Qt's Fusion style for the program: zoomed check and radio indicators, a fully
 * highlighted menu bar item, a dotted focus frame, and accelerator underlines shown only while Alt
 * is held. The style is also an event filter on the application; what it learns about Alt goes
 * into altHeld_, which styleHint reports and the drawing follows. SetUpApplication puts it in
 * place.
 */
#include "ui/WindowStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>

#include "ui/ProgramIcon.h"
#include "ui/WindowFonts.h"
#include "ui/WindowZoom.h"

namespace de4 {

// QProxyStyle takes ownership of the base style it is given.
WindowStyle::WindowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int WindowStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const {
    switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            // The size is 13 pixels at 100 percent and follows the zoom of the widget being drawn,
            // so indicators grow with their captions.
            return Zoomed(13, ZoomPercentOf(widget));
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
            return Zoomed(4, ZoomPercentOf(widget));
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int WindowStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    switch (hint) {
        case SH_MenuBar_AltKeyNavigation:
            return 1;
        case SH_UnderlineShortcut:
            return altHeld_ ? 1 : 0;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void WindowStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const bool current = (option->state & State_Selected) && (option->state & State_Enabled);
    // Only an enabled, selected menu bar item is drawn here; a selected but disabled one keeps the
    // Fusion look.
    if (element != CE_MenuBarItem || item == nullptr || !current) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The current command: its whole cell in the highlight colour, the caption in the
    // highlighted text colour.
    painter->save();
    painter->fillRect(item->rect, item->palette.brush(QPalette::Highlight));
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    // The hint is asked through the proxy, so it comes from altHeld_. TextHideMnemonic still takes
    // the ampersand out of the caption and leaves off just the underline.
    if (!proxy()->styleHint(SH_UnderlineShortcut, item, widget)) {
        flags |= Qt::TextHideMnemonic;
    }
    proxy()->drawItemText(painter, item->rect, flags, item->palette, true, item->text,
                          QPalette::HighlightedText);
    painter->restore();
}

void WindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    // Other widgets keep Fusion's focus frame.
    const bool button = qobject_cast<const QRadioButton*>(widget) != nullptr ||
                        qobject_cast<const QCheckBox*>(widget) != nullptr;
    if (element != PE_FrameFocusRect || !button) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A dotted line one pixel wide in the caption's colour, whichever way the focus came.
    painter->save();
    QPen pen(option->palette.color(QPalette::WindowText), 1, Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // With a pen one pixel wide, drawRect covers one pixel more than the rectangle's width and
    // height. Taking one off each keeps the right and bottom lines inside the area: a width of 20
    // is passed as 19 and covers 20 pixels.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void WindowStyle::polish(QApplication* app) {
    QProxyStyle::polish(app);
    // A filter on the application sees key events before the widget they are meant for, whichever
    // window has the focus.
    app->installEventFilter(this);
}

void WindowStyle::unpolish(QApplication* app) {
    app->removeEventFilter(this);
    // Without the filter no release of Alt would be seen, so the underlines are cleared here.
    SetAltHeld(false);
    QProxyStyle::unpolish(app);
}

bool WindowStyle::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Alt itself is judged by the event's type, not by its modifiers; the modifiers serve
            // for the other keys, where a missing Alt means that it is no longer down.
            if (key->key() == Qt::Key_Alt) {
                SetAltHeld(event->type() == QEvent::KeyPress);
            } else if (!(key->modifiers() & Qt::AltModifier)) {
                SetAltHeld(false);  // the release was missed (another window had the keys)
            }
            break;
        }
        case QEvent::ApplicationDeactivate:
            // After a switch such as Alt+Tab the release may go to another program, and the
            // underlines would otherwise stay on.
            SetAltHeld(false);
            break;
        default:
            break;
    }
    // The filter only watches: Alt is not swallowed here, so menu navigation by keyboard still
    // receives it.
    return QProxyStyle::eventFilter(watched, event);
}

void WindowStyle::SetAltHeld(bool held) {
    // A held key can repeat its press events; without this check each repeat would repaint every
    // window.
    if (altHeld_ == held) {
        return;
    }
    altHeld_ = held;
    // Every window shows its accelerators at once.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Hidden windows are left out, as they are painted with the current state when they are
        // shown.
        if (window->isVisible()) {
            window->update();
            // findChildren goes through all levels, so nested widgets are repainted too.
            for (QWidget* child : window->findChildren<QWidget*>()) {
                child->update();
            }
        }
    }
}

// The QApplication must exist before this is called: the program's folder, the font database and
// the style all depend on it.
void SetUpApplication() {
    LoadCarriedFonts(QApplication::applicationDirPath() + QStringLiteral("/fonts"));
    // The application takes ownership of the style and calls its polish, which installs the event
    // filter.
    QApplication::setStyle(new WindowStyle);
    QApplication::setWindowIcon(ProgramIcon());
}

}  // namespace de4

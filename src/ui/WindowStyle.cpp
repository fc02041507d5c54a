#include "ui/WindowStyle.h"

#include <QApplication>
#include <QStyleFactory>

#include "ui/ProgramIcon.h"

namespace de4 {

TWindowStyle::TWindowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int TWindowStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
    switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return 13;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
            return 4;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void SetUpApplication() {
    QApplication::setStyle(new TWindowStyle);
    QApplication::setWindowIcon(ProgramIcon());
}

}  // namespace de4

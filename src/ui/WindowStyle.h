// The program's widget style: Qt's Fusion with the check box and radio button metrics of
// the classic desktop the window was laid out on (a 13-pixel indicator, 4 pixels to the
// caption), so that captions such as "КХ" fit their 33-pixel buttons.
#pragma once

#include <QProxyStyle>

namespace de4 {

class TWindowStyle : public QProxyStyle {
    Q_OBJECT

  public:
    TWindowStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

// The style and the window icon, for every program that shows the window.
void SetUpApplication();

}  // namespace de4

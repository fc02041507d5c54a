#include "ui/BevelPanel.h"

#include <qdrawutil.h>
#include <QPainter>

namespace de4 {

BevelPanel::BevelPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
}

void BevelPanel::SetBevelOuter(Bevel bevel) {
    outer_ = bevel;
    update();
}

void BevelPanel::SetBevelInner(Bevel bevel) {
    inner_ = bevel;
    update();
}

void BevelPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    QRect r = rect();
    for (const Bevel bevel : {outer_, inner_}) {
        if (bevel == None) {
            continue;
        }
        // One line on each side: light above and to the left of a raised bevel, dark
        // below and to the right, the other way round for a lowered one.
        qDrawShadePanel(&painter, r, palette(), bevel == Lowered, 1, nullptr);
        r.adjust(1, 1, -1, -1);
    }
}

}  // namespace de4

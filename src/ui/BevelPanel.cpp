#include "ui/BevelPanel.h"

#include <qdrawutil.h>
#include <QPainter>

namespace de4 {

TBevelPanel::TBevelPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
}

void TBevelPanel::SetBevelOuter(Bevel bevel) {
    outer_ = bevel;
    update();
}

void TBevelPanel::SetBevelInner(Bevel bevel) {
    inner_ = bevel;
    update();
}

void TBevelPanel::paintEvent(QPaintEvent* event) {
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

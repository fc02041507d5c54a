#include "ui/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace de4 {

QPixmap ProgramIconPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);  // drawn on a 64 x 64 canvas

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0f, 0x6b, 0x6b));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

    // The mast: two legs and two cross bars.
    QPen mast(QColor(0xf2, 0xf2, 0xf2), 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(mast);
    p.drawLine(QPointF(32, 14), QPointF(22, 54));
    p.drawLine(QPointF(32, 14), QPointF(42, 54));
    p.drawLine(QPointF(25, 42), QPointF(39, 42));
    p.drawLine(QPointF(27.5, 32), QPointF(36.5, 32));

    const QColor yellow(0xff, 0xd2, 0x4a);
    p.setPen(Qt::NoPen);
    p.setBrush(yellow);
    p.drawEllipse(QPointF(32, 13), 3.5, 3.5);

    // Two pairs of waves leaving the top of the mast.
    p.setPen(QPen(yellow, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (const double radius : {9.0, 15.0}) {
        const QRectF around(32 - radius, 13 - radius, 2 * radius, 2 * radius);
        p.drawArc(around, 150 * 16, 60 * 16);  // left
        p.drawArc(around, -30 * 16, 60 * 16);  // right
    }
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        icon.addPixmap(ProgramIconPixmap(size));
    }
    return icon;
}

}  // namespace de4

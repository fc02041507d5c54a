// The program's icon: a radio mast sending waves, on a teal tile (the same picture as the
// desktop icon). Drawn with QPainter, so it is sharp at every size.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace de4 {

QPixmap ProgramIconPixmap(int size);
QIcon ProgramIcon();

}  // namespace de4

// The faces the windows are laid out in: the main window's controls at 13 pixels, the
// About box's labels bold at 11. On Linux "System" and "MS Sans Serif" come first where
// a machine has them, then Nimbus Sans and DejaVu Sans Condensed. On Windows those two are
// raster faces that Qt draws only at their own sizes (16 and 13 pixels), and without
// Cyrillic under a Western code page: there the windows are drawn in Nimbus Sans and
// DejaVu Sans Condensed Bold, which the program brings in the fonts folder beside it.
#pragma once

#include <QString>
#include <QStringList>

namespace de4 {

QStringList MainWindowFaces();
QStringList AboutLabelFaces();

// Makes the faces in `folder` (*.otf, *.ttf) available to the program; returns their
// families. A folder that is not there adds none.
QStringList LoadCarriedFonts(const QString& folder);

}  // namespace de4

// What the checks would do to a cell as it stands, for the window to show before they
// run: a value the range checks would wipe is marked, with the values they allow, and so
// is a password that programming and saving refuse.
#pragma once

#include <QString>

#include "sheet/ParamSheet.h"

namespace de4 {

// Empty when the checks keep Cells[col,row] of `grid`, or never look at it; otherwise the
// values they allow there. The verdict is the checks' own, run on a copy of the one cell:
// a settings value of rows 1 to 8, or the channel cell the user last opened an editor on
// (the only one the range checks read); for the password, PasswordIncomplete's. Blank and
// empty texts have nothing to wipe.
QString CheckHint(const ParamSheet& sheet, GridId grid, int col, int row);

}  // namespace de4

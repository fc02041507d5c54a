// Pictures of the port picker, the help and the zoom for the documentation (de4prog-screenshot).
#pragma once

namespace de4::shots {

// The screen round the main window with the port menu the context-menu key opens on Com1,
// Com1 on `link` (a virtual station's), and Com2's menu open inside it.
bool SavePortMenu(const char* path, const char* link);

// The screen round the box of a port that did not open (Com1 on a device that is not
// there), over the main window.
bool SaveOpenFindings(const char* path);

// The screen round the user's manual that F1 opens.
bool SaveManual(const char* path);

// The screen round the main window at `percent` of its size (Ctrl+plus), after "ЧИТАННЯ"
// of `file`, the band `band` ("vhf" or "hf"), frame included.
bool SaveZoomed(const char* path, int percent, const char* file, const char* band);

}  // namespace de4::shots

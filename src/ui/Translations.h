// Qt's own texts in the window (the file dialogs, the buttons of message boxes, the
// errors the serial port reports) in Ukrainian like the rest of it.
#pragma once

namespace de4 {

// Installs Qt's Ukrainian translations (qtbase_uk.qm and qtserialport_uk.qm from Qt's
// translations folder) into the running application, whatever the user's locale. A
// second call installs nothing more. Returns false, after a warning on standard error,
// when qtbase_uk.qm cannot be loaded; the window then shows Qt's English texts.
bool InstallQtTranslations();

}  // namespace de4

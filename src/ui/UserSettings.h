// Where the window keeps what it remembers between runs (the last file's folder, the
// adapters chosen for "Com1" and "Com2"): an INI file in the user's settings folder.
#pragma once

#include <QSettings>

namespace de4 {

inline QSettings UserSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("de4prog"),
                     QStringLiteral("de4prog"));
}

}  // namespace de4

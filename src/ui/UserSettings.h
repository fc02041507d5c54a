// Where the window keeps what it remembers between runs (the last file's folder, the
// adapters chosen for "Com1" and "Com2", the settings of "Налаштування..."): an INI file in
// the user's settings folder.
#pragma once

#include <QSettings>
#include <QString>

namespace de4 {

inline QSettings UserSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("de4prog"),
                     QStringLiteral("de4prog"));
}

// What "Налаштування..." sets for the window's exchanges.
struct ProgrammingSettings {
    bool backup = true;     // read the station first and keep what it held
    bool verify = true;     // read it back after writing and compare
    QString journalFolder;  // the journal's folder, its backups beside it; empty: the default
    QString traceFolder;    // a wire trace of every read-out and programming; empty: none
    friend bool operator==(const ProgrammingSettings&, const ProgrammingSettings&) = default;
};

inline constexpr const char* kBackupKey = "programming/backup";
inline constexpr const char* kVerifyKey = "programming/verify";
inline constexpr const char* kJournalFolderKey = "journal/folder";
inline constexpr const char* kTraceFolderKey = "trace/folder";
// The window's language, "en" or "uk"; none: the locale's (Startup.h, WindowLanguage).
inline constexpr const char* kLanguageKey = "window/language";

inline ProgrammingSettings ReadProgrammingSettings() {
    const QSettings settings = UserSettings();
    ProgrammingSettings read;
    read.backup = settings.value(kBackupKey, true).toBool();
    read.verify = settings.value(kVerifyKey, true).toBool();
    read.journalFolder = settings.value(kJournalFolderKey).toString();
    read.traceFolder = settings.value(kTraceFolderKey).toString();
    return read;
}

inline void WriteProgrammingSettings(const ProgrammingSettings& written) {
    QSettings settings = UserSettings();
    settings.setValue(kBackupKey, written.backup);
    settings.setValue(kVerifyKey, written.verify);
    if (written.journalFolder.isEmpty()) {
        settings.remove(kJournalFolderKey);
    } else {
        settings.setValue(kJournalFolderKey, written.journalFolder);
    }
    if (written.traceFolder.isEmpty()) {
        settings.remove(kTraceFolderKey);
    } else {
        settings.setValue(kTraceFolderKey, written.traceFolder);
    }
    settings.sync();
}

}  // namespace de4

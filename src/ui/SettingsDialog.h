// "Налаштування...": whether programming from the window reads the station first and keeps
// what it held, whether it reads back and compares, the journal's folder, the folder of a
// wire trace of every exchange, and the window's language from its next start (the
// locale's, Ukrainian or English). Shows what
// the user's settings hold, and writes them on OK; Cancel leaves them.
#pragma once

#include <QDialog>

#include "ui/UserSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace de4 {

class SettingsDialog final : public QDialog {
    Q_OBJECT

  public:
    explicit SettingsDialog(QWidget* parent);

    ProgrammingSettings Chosen() const;

    // The folder the journal is kept in when none is chosen.
    static QString DefaultJournalFolder();

  private:
    void Browse();
    void BrowseTraces();

    QCheckBox* backup_;
    QCheckBox* verify_;
    QLineEdit* folder_;
    QLineEdit* traces_;
    QComboBox* language_;  // its items' data: "", "uk", "en" (UserSettings.h, kLanguageKey)
};

}  // namespace de4

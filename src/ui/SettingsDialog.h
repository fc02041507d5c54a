// "Налаштування...": whether programming from the window reads the station first and keeps
// what it held, whether it reads back and compares, the journal's folder, and the folder
// of a wire trace of every exchange. Shows what
// the user's settings hold, and writes them on OK; Cancel leaves them.
#pragma once

#include <QDialog>

#include "ui/UserSettings.h"

class QCheckBox;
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
};

}  // namespace de4

/*
 * Lays out the settings dialog, fills it from the user's stored settings when it is built, and
 * writes them back only on OK. Chosen gathers the boxes and folders into one ProgrammingSettings,
 * while the language is stored apart under its own key. The browse buttons change only the text of
 * the folder lines, so a folder picked and then cancelled is not stored.
 */
#include "ui/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "journal/Journal.h"

namespace de4 {

// CustomizeWindowHint switches off the default title bar buttons, so only the title and the close
// button named here remain. The widgets are children of the dialog, which deletes them.
SettingsDialog::SettingsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      backup_(new QCheckBox(QStringLiteral("Перед програмуванням зчитати станцію і зберегти "
                                           "резервну копію"),
                            this)),
      verify_(
          new QCheckBox(QStringLiteral("Після програмування зчитати станцію і порівняти"), this)),
      folder_(new QLineEdit(this)),
      traces_(new QLineEdit(this)),
      language_(new QComboBox(this)) {
    setObjectName(QStringLiteral("SettingsDialog"));
    setWindowTitle(QStringLiteral("Налаштування"));
    backup_->setObjectName(QStringLiteral("BackupBox"));
    verify_->setObjectName(QStringLiteral("VerifyBox"));
    folder_->setObjectName(QStringLiteral("JournalFolder"));
    // Shown as a placeholder, not as text: Chosen reads the text, so an untouched line stays empty
    // and the default path is not stored as the user's choice.
    folder_->setPlaceholderText(DefaultJournalFolder());
    folder_->setMinimumWidth(320);

    language_->setObjectName(QStringLiteral("LanguageBox"));
    // Must stay the first item: index 0 is also the fallback for a stored language that the list
    // does not have.
    language_->addItem(tr("Як у системі"), QString());
    language_->addItem(QStringLiteral("Українська"), QStringLiteral("uk"));
    language_->addItem(QStringLiteral("English"), QStringLiteral("en"));
    // findData gives -1 for a code not in the list. A stored "en" selects index 2, while an
    // unknown "de" gives -1, which max() turns into 0, the system's language.
    language_->setCurrentIndex(
        std::max(0, language_->findData(UserSettings().value(kLanguageKey).toString())));

    const ProgrammingSettings now = ReadProgrammingSettings();
    backup_->setChecked(now.backup);
    verify_->setChecked(now.verify);
    folder_->setText(now.journalFolder);
    traces_->setObjectName(QStringLiteral("TraceFolder"));
    traces_->setPlaceholderText(tr("не записувати"));
    traces_->setText(now.traceFolder);
    auto* browseTraces = new QPushButton(tr("Огляд..."), this);
    connect(browseTraces, &QPushButton::clicked, this, &SettingsDialog::BrowseTraces);
    auto* tracesRow = new QHBoxLayout;
    tracesRow->addWidget(traces_);
    tracesRow->addWidget(browseTraces);

    auto* browse = new QPushButton(QStringLiteral("Огляд..."), this);
    connect(browse, &QPushButton::clicked, this, &SettingsDialog::Browse);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_);
    folderRow->addWidget(browse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Stores everything before accept() closes the dialog, so a caller that sees it accepted can
    // read the new settings at once.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        WriteProgrammingSettings(Chosen());
        QSettings settings = UserSettings();
        const QString language = language_->currentData().toString();
        // The system's language is kept as a missing key rather than an empty value.
        if (language.isEmpty()) {
            settings.remove(kLanguageKey);
        } else {
            settings.setValue(kLanguageKey, language);
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lines = new QVBoxLayout(this);
    lines->addWidget(backup_);
    lines->addWidget(verify_);
    lines->addSpacing(8);
    lines->addWidget(new QLabel(QStringLiteral("Журнал обмінів і резервні копії:"), this));
    lines->addLayout(folderRow);
    lines->addSpacing(8);
    lines->addWidget(new QLabel(
        tr("Трасування кожного обміну, файл на обмін (пароль приховано), у теку:"), this));
    lines->addLayout(tracesRow);
    lines->addWidget(new QLabel(tr("Мова вікна (з наступного запуску):"), this));
    lines->addWidget(language_);
    lines->addSpacing(8);
    lines->addWidget(buttons);
    // Holds the dialog at the size its contents ask for, so it cannot be resized.
    lines->setSizeConstraint(QLayout::SetFixedSize);
}

// The values are matched by position, so their order must follow the members of
// ProgrammingSettings. Trimming makes a folder of blanks count as empty.
ProgrammingSettings SettingsDialog::Chosen() const {
    return {backup_->isChecked(), verify_->isChecked(), folder_->text().trimmed(),
            traces_->text().trimmed()};
}

// The folder part of the journal file's path, used both as the placeholder and as the place where
// browsing starts.
QString SettingsDialog::DefaultJournalFolder() {
    return QFileInfo(journal::JournalPath()).absolutePath();
}

void SettingsDialog::Browse() {
    const QString start = folder_->text().isEmpty() ? DefaultJournalFolder() : folder_->text();
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Тека журналу"), start, QFileDialog::DontUseNativeDialog);
    // A cancelled dialog returns an empty string, which must not wipe the folder already there.
    if (!chosen.isEmpty()) {
        folder_->setText(chosen);
    }
}

// Unlike Browse there is no default folder to start from, as an empty line here means that no
// traces are written; Qt then picks the starting place.
void SettingsDialog::BrowseTraces() {
    const QString chosen = QFileDialog::getExistingDirectory(
        this, tr("Тека трасувань"), traces_->text(), QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty()) {
        traces_->setText(chosen);
    }
}

}  // namespace de4

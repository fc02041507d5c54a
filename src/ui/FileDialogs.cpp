#include "ui/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "ui/UserSettings.h"

namespace de4 {
namespace {

const QString kFolderKey = QStringLiteral("files/lastFolder");

}  // namespace

QString QtFileDialogs::LastFolder() {
    return UserSettings().value(kFolderKey).toString();
}

// A relative name is resolved against the working folder before its folder is stored.
void QtFileDialogs::FileUsed(const QString& name) {
    QSettings settings = UserSettings();
    settings.setValue(kFolderKey, QFileInfo(name).absolutePath());
    settings.sync();
}

std::optional<QString> QtFileDialogs::AskSaveName() {
    return Ask(true, lastSaved_);
}

std::optional<QString> QtFileDialogs::AskOpenName() {
    return Ask(false, lastOpened_);
}

std::optional<QString> QtFileDialogs::Ask(bool save, QString& last) {
    QFileDialog dialog(parent_);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile: the open dialog, too, takes a name that does not exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    // "*.dat" as designed, and a sheet's CSV table beside it; a name typed without an
    // extension takes the filter's.
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    dialog.setNameFilters({QStringLiteral("*.dat"), QStringLiteral("*.csv")});
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
        dialog.setDefaultSuffix(f == QStringLiteral("*.csv") ? QStringLiteral("csv")
                                                             : QStringLiteral("dat"));
    });
    const QString folder = LastFolder();
    if (!folder.isEmpty() && QDir(folder).exists()) {
        dialog.setDirectory(folder);
    }
    if (!last.isEmpty()) {
        dialog.selectFile(QFileInfo(last).fileName());
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) {
        return std::nullopt;
    }
    last = chosen.first();
    return last;
}

}  // namespace de4

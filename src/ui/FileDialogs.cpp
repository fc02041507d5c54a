#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace de4 {

std::optional<QString> TFileDialogs::AskSaveName() {
    return Ask(true, lastSaved_);
}

std::optional<QString> TFileDialogs::AskOpenName() {
    return Ask(false, lastOpened_);
}

std::optional<QString> TFileDialogs::Ask(bool save, QString& last) {
    QFileDialog dialog(parent_);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile: the open dialog, too, takes a name that does not exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    dialog.setNameFilter(QStringLiteral("*.dat"));
    if (!last.isEmpty()) {
        dialog.selectFile(last);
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

/*
 * Installs two of Qt's own catalogues in Ukrainian into the application that is already running;
 * without one, nothing is installed and the answer is false. Both go through the same helper, but
 * only the first decides the warning and the return value. The translators are children of the
 * application, which keeps them alive, and their object names let a later call recognise them.
 */
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

namespace de4 {
namespace {

// Loads Qt's catalogue `name` for Ukrainian and installs it; false when it is missing.
bool Install(QCoreApplication& app, const QString& name) {
    const QString objectName = QStringLiteral("de4-translation-") + name;
    if (app.findChild<QTranslator*>(objectName, Qt::FindDirectChildrenOnly) != nullptr) {
        return true;
    }
    auto* translator = new QTranslator(&app);
    translator->setObjectName(objectName);
    const QLocale ukrainian(QLocale::Ukrainian, QLocale::Ukraine);
    if (!translator->load(ukrainian, name, QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Left as a child, the empty translator would be found by its name and make the next call
        // report success.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace

bool InstallQtTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return false;
    }
    const bool base = Install(*app, QStringLiteral("qtbase"));
    if (!base) {
        qWarning(
            "de4prog: Qt's Ukrainian translations (qtbase_uk.qm) are missing in %s; "
            "Qt's dialogs and buttons stay English",
            qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    }
    Install(*app, QStringLiteral("qtserialport"));
    return base;
}

}  // namespace de4

/*
 * Chooses between Ukrainian and English and loads the English texts. The language can come from a
 * name, from the --lang option cut out of the arguments, or from the locale variables, which fall
 * back to Ukrainian. For English, InstallCatalogue hooks the shared Sentence texts to Qt's
 * translation and loads the catalogue that TranslationsFolder leads to.
 */
#include "platform/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>
#include <QtGlobal>

#include "text/Sentence.h"

namespace de4 {

std::optional<Language> LanguageNamed(const QString& name) {
    if (name == QLatin1String("uk")) {
        return Language::Ukrainian;
    }
    if (name == QLatin1String("en")) {
        return Language::English;
    }
    return std::nullopt;
}

QString LanguageCode(Language language) {
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("uk");
}

Language LanguageOfEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (value.isEmpty()) {
            continue;
        }
        // LC_ALL=C with LANG=en_US.UTF-8 gives Ukrainian: the first variable with a value settles
        // it, and the later ones are not read.
        const bool english = value == "en" || value.startsWith("en_") || value.startsWith("en.") ||
                             value.startsWith("en@");
        return english ? Language::English : Language::Ukrainian;
    }
    return Language::Ukrainian;
}

QString TakeLanguageOption(QStringList& args, bool& missing) {
    missing = false;
    QString value;
    // Starts at 1 to leave the program's name alone. After a removal the next argument has moved
    // to index i, so i grows only past arguments that stay. When the option is given twice, the
    // last value wins.
    for (qsizetype i = 1; i < args.size();) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--")) {
            break;
        }
        if (arg == QLatin1String("--lang")) {
            if (i + 1 >= args.size()) {
                missing = true;
                args.removeAt(i);
                break;
            }
            value = args[i + 1];
            args.remove(i, 2);
        } else if (arg.startsWith(QLatin1String("--lang="))) {
            value = arg.mid(7);
            missing = value.isEmpty();
            args.removeAt(i);
        } else {
            ++i;
        }
    }
    return value;
}

QString TranslationsFolder() {
    const QString programs = QCoreApplication::applicationDirPath();
    const QString beside = programs + QStringLiteral("/translations");
    if (QFileInfo(beside).isDir()) {
        return beside;
    }
    return QDir::cleanPath(programs + QStringLiteral("/../share/de4prog/translations"));
}

namespace {

// The shared layers' texts (Sentence), context "de4", through the installed catalogue.
std::string TranslatedShared(const char* source) {
    return QCoreApplication::translate("de4", source).toStdString();
}

}  // namespace

bool InstallCatalogue(QCoreApplication& app, const QString& name, Language language) {
    if (language == Language::Ukrainian) {
        return true;
    }
    Sentence::SetTranslator(TranslatedShared);
    // The application is the translator's parent and deletes it at its own end, since it must
    // outlive this call; one that failed to load is deleted at once.
    auto* translator = new QTranslator(&app);
    if (!translator->load(name + QStringLiteral("_en"), TranslationsFolder())) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace de4

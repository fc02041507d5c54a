// The language a program speaks: Ukrainian, its texts' own, unless English is asked for,
// by the command line (--lang en), a setting, or the locale (LC_ALL, LC_MESSAGES, LANG).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QCoreApplication;

namespace de4 {

enum class Language { Ukrainian, English };

// "uk" or "en"; nothing for any other text.
std::optional<Language> LanguageNamed(const QString& name);
QString LanguageCode(Language language);

// The language the locale asks for: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty decides, as for the C library's messages; English when it is "en" or
// starts "en_", "en." or "en@", Ukrainian for anything else or nothing.
Language LanguageOfEnvironment();

// Takes "--lang X" or "--lang=X" out of `args` (anywhere before a "--"). Returns the
// value given, "" when none was; `args` keeps everything else in its order. A "--lang"
// without a value leaves `missing` true.
QString TakeLanguageOption(QStringList& args, bool& missing);

// Installs the program's English catalogue (NAME_en.qm from the translations folder, see
// TranslationsFolder) when `language` is English; loads nothing for Ukrainian, the texts'
// own. False when the catalogue could not be loaded (the texts then stay Ukrainian).
bool InstallCatalogue(QCoreApplication& app, const QString& name, Language language);

// The folder the catalogues are in: "translations" beside the program (the build tree,
// Windows), else "../share/de4prog/translations" from the program's folder (installed).
QString TranslationsFolder();

}  // namespace de4

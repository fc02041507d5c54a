/*
 * Lists the font faces for two kinds of window text, fixed per platform when the program is built,
 * and registers font files with Qt. The lists are in order of preference and do not check which
 * faces are installed.
 */
#include "ui/WindowFonts.h"

#include <QDir>
#include <QFontDatabase>

namespace de4 {

QStringList MainWindowFaces() {
#ifdef _WIN32
    return {QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")};
#else
    return {QStringLiteral("System"), QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")};
#endif
}

QStringList AboutLabelFaces() {
#ifdef _WIN32
    return {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
#else
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed"),
            QStringLiteral("DejaVu Sans")};
#endif
}

QStringList LoadCarriedFonts(const QString& folder) {
    QStringList families;
    const QDir dir(folder);
    const QStringList files =
        dir.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        // Qt gives -1 for a file it cannot load; that file is passed over and the rest still
        // count.
        if (id >= 0) {
            families += QFontDatabase::applicationFontFamilies(id);
        }
    }
    return families;
}

}  // namespace de4

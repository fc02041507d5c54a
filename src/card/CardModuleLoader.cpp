// de4tool's side of the card module (CardModule.h): the functions of PaintingApplication.h
// and CardPdf.h, each handed on to the module, which the application's making loads.
#include <QFileInfo>
#include <QLibrary>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ProgramVersion.h"
#include "card/CardModule.h"
#include "card/PaintingApplication.h"
#include "platform/Arguments.h"

namespace de4::card {
namespace {

const CardPainting* painting = nullptr;
QLibrary* module = nullptr;  // kept loaded until the program ends, and never unloaded

// The module, or nullptr with the reason in `why`.
const CardPainting* Load(QString& why) {
    const QString path =
        QFileInfo(ProgramFolder() + QStringLiteral("/" DE4_CARD_MODULE)).absoluteFilePath();
    if (!QFileInfo::exists(path)) {
        why = path + QStringLiteral(" is missing");
        return nullptr;
    }
    delete module;  // one that could not be used
    module = new QLibrary(path);
    const auto entry = reinterpret_cast<CardPaintingEntry>(module->resolve(kCardPaintingEntry));
    if (entry == nullptr) {
        why = module->errorString();
        return nullptr;
    }
    const CardPainting* loaded = entry();
    if (std::strcmp(loaded->build, kProgramVersion) != 0) {
        why = QStringLiteral("%1 is of version %2, not %3")
                  .arg(path, QString::fromLatin1(loaded->build),
                       QString::fromLatin1(kProgramVersion));
        return nullptr;
    }
    return loaded;
}

const CardPainting& Painting() {
    if (painting == nullptr) {
        std::fputs("de4tool: the card's module was not loaded before drawing\n", stderr);
        std::abort();
    }
    return *painting;
}

}  // namespace

std::unique_ptr<QCoreApplication> MakePaintingApplication(int& argc, char** argv) {
    if (painting == nullptr) {
        QString why;
        painting = Load(why);
        if (painting == nullptr) {
            std::fprintf(stderr, "de4tool: the card's module cannot be loaded: %s\n",
                         why.toLocal8Bit().constData());
            return nullptr;
        }
    }
    return painting->makeApplication(argc, argv);
}

RenderedPdf RenderPdf(const CardDocument& document) {
    return Painting().renderPdf(document);
}

QStringList MissingFonts() {
    return Painting().missingFonts();
}

}  // namespace de4::card

// The card module's entry: what de4tool loads when a command draws (CardModule.h).
#include "card/CardModule.h"

#include "ProgramVersion.h"
#include "card/PaintingApplication.h"

extern "C" Q_DECL_EXPORT const de4::card::CardPainting* de4CardPainting() {
    static const de4::card::CardPainting painting{
        de4::kProgramVersion,
        &de4::card::MakePaintingApplication,
        &de4::card::RenderPdf,
        &de4::card::MissingFonts,
    };
    return &painting;
}

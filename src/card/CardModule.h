// The card's painting as a module of its own - de4card.so in lib/x86_64-linux-gnu/de4prog
// beside de4tool's bin folder, de4card.dll beside de4tool.exe - so that de4tool links no
// Qt Gui: only a command that draws loads it, and every other command starts without the
// window system's libraries. In de4tool, PaintingApplication.h and CardPdf.h are answered
// by CardModuleLoader.cpp, which hands each call on to the module; every other program
// (the window, the tests, the benchmarks) links the painting in.
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <memory>

#include "card/CardPdf.h"

namespace de4::card {

// What the module gives: the functions of PaintingApplication.h and CardPdf.h.
struct CardPainting {
    // The version of the build the module is part of (kProgramVersion): a module of
    // another build may lay out the cards otherwise, and is not used.
    const char* build;
    std::unique_ptr<QCoreApplication> (*makeApplication)(int& argc, char** argv);
    RenderedPdf (*renderPdf)(const CardDocument& document);
    QStringList (*missingFonts)();
};

// The module's one exported function, by name, which gives its CardPainting.
inline constexpr char kCardPaintingEntry[] = "de4CardPainting";
using CardPaintingEntry = const CardPainting* (*)();

}  // namespace de4::card

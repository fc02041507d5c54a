// The sheet's titles in the window's language: the texts the sheet writes in its fixed
// cells (the grids' headings, the channels' and the settings rows' titles) stay as they are
// in the sheet, and the window shows them through the catalogue.
#pragma once

#include <QString>
#include <span>
#include <string>

namespace de4 {

// Every text the sheet writes in a fixed cell, as the catalogue knows it.
std::span<const char* const> SheetTitleTexts();

// A fixed cell's text as the window shows it: its translation, or the text itself.
QString ShownTitle(const std::string& text);

}  // namespace de4

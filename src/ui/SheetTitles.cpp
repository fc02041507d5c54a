/*
 * Holds the sheet's fixed titles as translation keys and looks a title up in the installed
 * catalogue when the window shows it.
 */
#include "ui/SheetTitles.h"

#include <QCoreApplication>

namespace de4 {
namespace {

constexpr const char* kContext = "SheetTitles";

// QT_TRANSLATE_NOOP only marks a text for extraction; the array keeps the source text. The lookup
// is by exact text, so the leading space in " КАНАЛ 4" is part of its key and must stay.
constexpr const char* kTitles[] = {
    QT_TRANSLATE_NOOP("SheetTitles", "НАЗВА"),
    QT_TRANSLATE_NOOP("SheetTitles", "ЗНАЧЕННЯ"),
    QT_TRANSLATE_NOOP("SheetTitles", "ЧАСТОТА"),
    QT_TRANSLATE_NOOP("SheetTitles", "ПРИЙОМУ"),
    QT_TRANSLATE_NOOP("SheetTitles", "ПЕРЕДАЧІ"),
    QT_TRANSLATE_NOOP("SheetTitles", "КАНАЛ 1"),
    QT_TRANSLATE_NOOP("SheetTitles", "КАНАЛ 2"),
    QT_TRANSLATE_NOOP("SheetTitles", "КАНАЛ 3"),
    QT_TRANSLATE_NOOP("SheetTitles", " КАНАЛ 4"),
    QT_TRANSLATE_NOOP("SheetTitles", " КАНАЛ 5"),
    QT_TRANSLATE_NOOP("SheetTitles", " КАНАЛ 6"),
    QT_TRANSLATE_NOOP("SheetTitles", "РІВЕНЬ ПШ ,0..7"),
    QT_TRANSLATE_NOOP("SheetTitles", "РІВЕНЬ ПОТУЖНОСТІ,0..7"),
    QT_TRANSLATE_NOOP("SheetTitles", "РІВЕНЬ ГУЧНОСТІ,0..7"),
    QT_TRANSLATE_NOOP("SheetTitles", "НОМЕР ОК,1..6, 0-БЕЗ ОК"),
    QT_TRANSLATE_NOOP("SheetTitles", "ЧАС ПРМ,1..19,С"),
    QT_TRANSLATE_NOOP("SheetTitles", "ЧАС ОБМЕЖЕННЯ ПЕРЕДАЧІ,1..127,С"),
    QT_TRANSLATE_NOOP("SheetTitles", "ТРИВАЛІСТЬ ВИКЛИКУ ПРД,1..15,C"),
    QT_TRANSLATE_NOOP("SheetTitles", "КІЛЬКІСТЬ КАНАЛІВ,1..170"),
    QT_TRANSLATE_NOOP("SheetTitles", "ПАРОЛЬ"),
};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const char* const> SheetTitleTexts() {
    return kTitles;
}

// translate returns its source text when no catalogue has the key, so an unknown title appears
// unchanged.
QString ShownTitle(const std::string& text) {
    return QCoreApplication::translate(kContext, text.c_str());
}

}  // namespace de4

// The window in English: the sheet's titles, the window's title and "СЕРВІС" come from the
// English catalogue, and every title the sheet writes in a fixed cell is one the catalogue
// can know.
#include <QMenuBar>
#include <QTranslator>
#include <QtTest>
#include <set>
#include <string>

#include "UiTestSupport.h"
#include "platform/Language.h"
#include "sheet/ParamSheet.h"
#include "ui/MainForm.h"
#include "ui/SheetTitles.h"

using namespace de4;

namespace {

bool HasCyrillic(const QString& text) {
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Cyrillic) {
            return true;
        }
    }
    return false;
}

// The texts of every fixed cell (row 0 or column 0) of both grids, after FormCreate.
std::set<std::string> FixedCellTexts() {
    ParamSheet sheet;
    sheet.FormCreate();
    std::set<std::string> texts;
    for (const TStringGrid* grid : {&sheet.StringGrid1, &sheet.StringGrid2}) {
        for (int col = 0; col < grid->ColCount(); ++col) {
            for (int row = 0; row < grid->RowCount(); ++row) {
                if ((row == 0 || col == 0) && !grid->Cells(col, row).empty()) {
                    texts.insert(grid->Cells(col, row));
                }
            }
        }
    }
    return texts;
}

}  // namespace

class WindowEnglishTest : public QObject {
    Q_OBJECT

  private slots:
    void every_fixed_cell_is_a_known_title() {
        std::set<std::string> known;
        for (const char* title : SheetTitleTexts()) {
            known.insert(title);
        }
        for (const std::string& text : FixedCellTexts()) {
            QVERIFY2(known.count(text) == 1, text.c_str());
        }
    }

    void titles_menu_and_caption_in_english() {
        QTranslator english;
        QVERIFY(english.load(TranslationsFolder() + QStringLiteral("/de4prog_en.qm")));
        QCoreApplication::installTranslator(&english);
        for (const char* title : SheetTitleTexts()) {
            const QString shown = ShownTitle(title);
            QVERIFY2(!HasCyrillic(shown), qPrintable(shown));
        }
        QCOMPARE(ShownTitle(" КАНАЛ 4"), QStringLiteral(" CHANNEL 4"));
        TMainForm window;
        QVERIFY2(!HasCyrillic(window.windowTitle()), qPrintable(window.windowTitle()));
        QStringList menus;
        for (const QAction* menu : window.menuBar()->actions()) {
            menus << menu->text();
        }
        QVERIFY2(menus.contains(QStringLiteral("SERVICE")), qPrintable(menus.join('|')));
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(ShownTitle(" КАНАЛ 4"), QStringLiteral(" КАНАЛ 4"));
    }
};

QTEST_MAIN(WindowEnglishTest)
#include "window_english_test.moc"

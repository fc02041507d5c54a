// Editing the sheet through the grids with real input: the masked in-place editor, the
// text the cell takes at every keystroke, and the checks that run when the current cell
// moves.
#include <QtTest>

#include "UiTestSupport.h"
#include "ui/MainForm.h"

using namespace de4;
using namespace de4::test;

namespace {

bool OnlyBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// How many pixels of the cell, as the grid draws it now, are clearly red.
int RedPixels(SheetGridView* view, const QModelIndex& cell) {
    QApplication::processEvents();
    const QImage image = view->viewport()->grab().toImage();
    const QRect r = view->visualRect(cell) & view->viewport()->rect();
    int red = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c(image.pixel(x, y));
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
        }
    }
    return red;
}

// The style shades a selected cell a little: the same colour within a few steps.
bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 &&
           std::abs(a.blue() - b.blue()) <= 4;
}

}  // namespace

class GridEditTest : public QObject {
    Q_OBJECT

  private:
    ParamSheet* sheet = nullptr;
    TMainForm* window = nullptr;

    SheetGridView* Grid(int which) const {
        return which == 1 ? window->StringGrid1() : window->StringGrid2();
    }
    TStringGrid& Cells(int which) const {
        return which == 1 ? sheet->StringGrid1 : sheet->StringGrid2;
    }

  private slots:
    void init() {
        sheet = new ParamSheet;
        window = new TMainForm(sheet);
        QVERIFY(ShowActive(*window));
    }

    void cleanup() {
        delete window;
        delete sheet;
    }

    // What a cell holds after the user clicks it and types, editor still open.
    void typing_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("cell");

        QTest::newRow("one digit in a two-position row") << 2 << 1 << 5 << "5"
                                                         << "5 ";
        QTest::newRow("a letter is refused") << 2 << 1 << 1 << "a3"
                                             << "3";
        QTest::newRow("no more digits than the mask") << 2 << 1 << 3 << "45"
                                                      << "4";
        QTest::newRow("three-position row") << 2 << 1 << 6 << "12"
                                            << "12 ";
        QTest::newRow("six-digit password") << 2 << 1 << 9 << "012345"
                                            << "012345";
        QTest::newRow("sign and point refused") << 2 << 1 << 7 << "-1.5"
                                                << "15";
        QTest::newRow("six digits in a channel cell") << 1 << 2 << 4 << "151725"
                                                      << "151725";
        QTest::newRow("part of a frequency") << 1 << 1 << 6 << "1517"
                                             << "1517  ";
    }

    void typing() {
        QFETCH(int, grid);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, keys);
        QFETCH(QString, cell);

        ClickCell(Grid(grid), col, row);
        QCOMPARE(Grid(grid)->currentIndex(), CellIndex(Grid(grid), col, row));
        QVERIFY2(OpenEditor(Grid(grid)) == nullptr, "a click alone opens no editor");

        // Each keystroke reaches the cell while the editor is still open.
        Type(keys);
        QLineEdit* editor = OpenEditor(Grid(grid));
        QVERIFY(editor != nullptr);
        QCOMPARE(Text(Cells(grid), col, row), cell);
        QCOMPARE(editor->displayText(), cell);
    }

    // A key the mask refuses, on a filled cell or in an editor that shows its value
    // selected, leaves the value as it was, whatever moves the current cell on; a digit
    // still takes the cell's place.
    void a_refused_key_leaves_a_filled_cell_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("key");       // the key's text
        QTest::addColumn<bool>("editorFirst");  // F2 first: the value shown selected
        QTest::addColumn<QString>("after");     // empty: the value as it was

        QTest::newRow("letter on a setting") << 2 << 6 << "a" << false << "";
        QTest::newRow("Cyrillic letter on a setting") << 2 << 6 << "ф" << false << "";
        QTest::newRow("space on a channel") << 1 << 3 << " " << false << "";
        QTest::newRow("Cyrillic letter in an open editor") << 1 << 3 << "і" << true << "";
        QTest::newRow("space in an open editor") << 2 << 2 << " " << true << "";
        QTest::newRow("a digit replaces the value") << 2 << 6 << "5" << false << "5  ";
        QTest::newRow("a digit replaces it in an editor") << 2 << 5 << "1" << true << "1 ";
    }

    void a_refused_key_leaves_a_filled_cell() {
        QFETCH(int, grid);
        QFETCH(int, row);
        QFETCH(QString, key);
        QFETCH(bool, editorFirst);
        QFETCH(QString, after);

        FillSheet(*sheet, 4);
        const QString value = Text(Cells(grid), 1, row);
        QVERIFY(!OnlyBlank(value));
        ClickCell(Grid(grid), 1, row);
        if (editorFirst) {
            Press(Qt::Key_F2);
            QVERIFY(OpenEditor(Grid(grid)) != nullptr);
        }
        // As a keyboard sends it: the key, and the text its layout gives.
        const QChar c = key.at(0);
        const auto code = c.isSpace() ? Qt::Key_Space : static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), code, key, Qt::NoModifier);
        Press(Qt::Key_Down);
        QTRY_VERIFY(!Grid(grid)->IsEditing());
        QCOMPARE(Text(Cells(grid), 1, row), after.isEmpty() ? value : after);
    }

    // Right at the end of an editor goes on to the next cell, so the digits typed next
    // land there; inside the text it moves the cursor, as Left does, which at the start
    // goes back a cell.
    void right_at_the_end_of_the_editor_goes_on_to_the_next_cell() {
        SheetGridView* view = window->StringGrid1();
        ClickCell(view, 1, 2);
        Type("151725");
        Press(Qt::Key_Right);
        QCOMPARE(view->currentIndex(), CellIndex(view, 2, 2));
        Type("152000");
        QCOMPARE(Text(sheet->StringGrid1, 1, 2), "151725");
        QCOMPARE(Text(sheet->StringGrid1, 2, 2), "152000");

        // Part-filled: Right moves through the blanks first.
        ClickCell(view, 1, 4);
        Type("1517");
        Press(Qt::Key_Right);
        QCOMPARE(view->currentIndex(), CellIndex(view, 1, 4));
        Press(Qt::Key_Right);
        Press(Qt::Key_Right);
        QCOMPARE(view->currentIndex(), CellIndex(view, 2, 4));

        // Left at the start of the editor goes back.
        Type("153000");
        for (int i = 0; i < 6; ++i) {
            Press(Qt::Key_Left);
        }
        QCOMPARE(view->currentIndex(), CellIndex(view, 2, 4));
        Press(Qt::Key_Left);
        QCOMPARE(view->currentIndex(), CellIndex(view, 1, 4));
        QCOMPARE(Text(sheet->StringGrid1, 2, 4), "153000");
    }

    void enter_closes_a_part_filled_editor_and_opens_it_again() {
        SheetGridView* view = window->StringGrid2();
        ClickCell(view, 1, 5);
        Type("5");
        Press(Qt::Key_Return);
        QTRY_VERIFY(!view->IsEditing());  // the editor closes from a queued call
        QCOMPARE(Text(sheet->StringGrid2, 1, 5), "5 ");
        QCOMPARE(view->currentIndex(), CellIndex(view, 1, 5));

        Press(Qt::Key_Return);
        QLineEdit* editor = OpenEditor(view);
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->displayText(), "5 ");
    }

    // An editor opened on a loaded value and closed again without a keystroke leaves the
    // cell's text as it was, also where the mask cannot show it.
    void untyped_editor_leaves_the_cell_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");  // what the masked editor shows
        QTest::addColumn<int>("closeKey");

        QTest::newRow("7.5 in row 7, Enter") << 2 << 1 << 7 << "7.5"
                                             << "7.5" << int(Qt::Key_Return);
        QTest::newRow("7.5 in row 7, moving down") << 2 << 1 << 7 << "7.5"
                                                   << "7.5" << int(Qt::Key_Down);
        QTest::newRow("7.5 in row 7, Escape") << 2 << 1 << 7 << "7.5"
                                              << "7.5" << int(Qt::Key_Escape);
        QTest::newRow("2.5 in row 7, Up") << 2 << 1 << 7 << "2.5"
                                          << "2.5" << int(Qt::Key_Up);
        QTest::newRow("one digit in a two-position row, Tab") << 2 << 1 << 5 << "5"
                                                              << "5 " << int(Qt::Key_Tab);
        QTest::newRow("a wiped channel, Enter") << 1 << 2 << 3 << "   "
                                                << "      " << int(Qt::Key_Return);
    }

    void untyped_editor_leaves_the_cell() {
        QFETCH(int, grid);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, closeKey);

        Cells(grid).SetCells(col, row, text.toStdString());  // as a file load writes it
        ClickCell(Grid(grid), col, row);
        Press(Qt::Key_F2);
        QLineEdit* editor = OpenEditor(Grid(grid));
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->displayText(), shown);

        Press(static_cast<Qt::Key>(closeKey));
        QTRY_VERIFY(!Grid(grid)->IsEditing());
        QCOMPARE(Text(Cells(grid), col, row), text);
    }

    // The editor shows a loaded value its mask cannot ("2.5" in the two-digit row 7) as the
    // cell holds it; the first digit or Delete starts the masked text, as typing into any
    // cell does.
    void editor_on_a_value_the_mask_cannot_show_data() {
        QTest::addColumn<QString>("keys");  // after F2; "\x7f" is Delete, "\b" Backspace
        QTest::addColumn<QString>("cell");
        QTest::newRow("a digit") << "3"
                                 << "3 ";
        QTest::newRow("two digits") << "12"
                                    << "12";
        QTest::newRow("Delete") << "\x7f"
                                << "  ";
        QTest::newRow("Backspace") << "\b"
                                   << "  ";
        QTest::newRow("a letter") << "x"
                                  << "2.5";
    }

    void editor_on_a_value_the_mask_cannot_show() {
        QFETCH(QString, keys);
        QFETCH(QString, cell);
        sheet->StringGrid2.SetCells(1, 7, "2.5");
        ClickCell(window->StringGrid2(), 1, 7);
        Press(Qt::Key_F2);
        QLineEdit* editor = OpenEditor(window->StringGrid2());
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->displayText(), "2.5");
        for (const QChar key : keys) {
            if (key == QLatin1Char('\x7f')) {
                Press(Qt::Key_Delete);
            } else if (key == QLatin1Char('\b')) {
                Press(Qt::Key_Backspace);
            } else {
                Type(QString(key));
            }
        }
        QCOMPARE(Text(sheet->StringGrid2, 1, 7), cell);
        Press(Qt::Key_Return);
        QTRY_VERIFY(!window->StringGrid2()->IsEditing());
        QCOMPARE(Text(sheet->StringGrid2, 1, 7), cell);
    }

    void typing_undone_leaves_the_cell_as_the_editor_shows_it() {
        ClickCell(window->StringGrid2(), 1, 1);
        Type("4");
        QCOMPARE(Text(sheet->StringGrid2, 1, 1), "4");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QLineEdit* editor = OpenEditor(window->StringGrid2());
        QVERIFY(editor != nullptr);
        const QString undone = editor->displayText();
        QCOMPARE(undone, " ");
        QCOMPARE(Text(sheet->StringGrid2, 1, 1), undone);
        Press(Qt::Key_Return);
        QTRY_VERIFY(!window->StringGrid2()->IsEditing());
        QCOMPARE(Text(sheet->StringGrid2, 1, 1), undone);
    }

    void opening_an_editor_remembers_the_cell() {
        ClickCell(window->StringGrid1(), 2, 5);
        Type("1");
        QCOMPARE(sheet->EditedFreqCol, 2);
        QCOMPARE(sheet->EditedFreqRow, 5);

        ClickCell(window->StringGrid2(), 1, 7);
        QCOMPARE(sheet->EditedSettingsRow, 0);  // no editor yet
        QTest::keyClick(window->StringGrid2(), Qt::Key_F2);
        QVERIFY(OpenEditor(window->StringGrid2()) != nullptr);
        QCOMPARE(sheet->EditedSettingsRow, 7);
    }

    // The current cell moves away from a typed value; the check runs on the typed text,
    // and the move happens whatever the check finds.
    void move_checks_the_edited_cell_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<bool>("kept");

        QTest::newRow("row 1: 8 wiped, arrow key") << 2 << 1 << "8" << false << false;
        QTest::newRow("row 1: 8 wiped, mouse") << 2 << 1 << "8" << true << false;
        QTest::newRow("row 1: 7 kept, arrow key") << 2 << 1 << "7" << false << true;
        QTest::newRow("row 5: 20 wiped, mouse") << 2 << 5 << "20" << true << false;
        QTest::newRow("row 5: one digit kept") << 2 << 5 << "9" << false << true;
        QTest::newRow("channel: off the 25 kHz step, key") << 1 << 2 << "151730" << false << false;
        QTest::newRow("channel: below the band, mouse") << 1 << 2 << "151700" << true << false;
        QTest::newRow("channel: five digits, key") << 1 << 2 << "15172" << false << false;
        QTest::newRow("channel: top of the band kept") << 1 << 2 << "155975" << true << true;
    }

    void move_checks_the_edited_cell() {
        QFETCH(int, grid);
        QFETCH(int, row);
        QFETCH(QString, keys);
        QFETCH(bool, byMouse);
        QFETCH(bool, kept);

        SheetGridView* view = Grid(grid);
        ClickCell(view, 1, row);
        Type(keys);
        const QString typed = Text(Cells(grid), 1, row);
        QCOMPARE(typed.size(), grid == 1 ? 6 : (row == 5 ? 2 : 1));

        if (byMouse) {
            ClickCell(view, 1, row + 2);
        } else {
            Press(Qt::Key_Down);
        }
        QCOMPARE(view->currentIndex(), CellIndex(view, 1, byMouse ? row + 2 : row + 1));

        // The editor has closed, handing over the typed text, before the check wipes it:
        // a settings value becomes empty, a frequency three blanks.
        const QString wiped = grid == 1 ? "   " : "";
        QCOMPARE(Text(Cells(grid), 1, row), kept ? typed : wiped);
        QVERIFY(!view->IsEditing());
    }

    void program_write_shows_in_the_open_editor() {
        ClickCell(window->StringGrid1(), 1, 3);
        Type("1517");
        QLineEdit* editor = OpenEditor(window->StringGrid1());
        QVERIFY(editor != nullptr);

        sheet->StringGrid1.SetCells(1, 3, "155000");
        QCOMPARE(editor->displayText(), "155000");
        sheet->StringGrid1.SetCells(1, 3, std::string(kWipedFrequency));
        QCOMPARE(editor->displayText(), "      ");
        QCOMPARE(Text(sheet->StringGrid1, 1, 3), "   ");

        // The editor keeps working: the next keystroke lands in the first position.
        editor->setCursorPosition(0);
        Type("2");
        QCOMPARE(Text(sheet->StringGrid1, 1, 3), "2     ");
    }

    void a_later_move_rechecks_the_remembered_cell() {
        // The remembered settings row stays remembered after the selection has moved on.
        ClickCell(window->StringGrid2(), 1, 4);
        Type("6");
        Press(Qt::Key_Down);
        QCOMPARE(Text(sheet->StringGrid2, 1, 4), "6");

        sheet->StringGrid2.SetCells(1, 4, "7");  // as a loaded image could leave it
        ClickCell(window->StringGrid2(), 1, 2);
        QCOMPARE(Text(sheet->StringGrid2, 1, 4), "");
    }

    // Escape in an open editor: the cell as it was before the edit, the editor closed.
    void escape_puts_the_cell_back_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keys");  // typed after a click; "\b" is Backspace

        QTest::newRow("typed into an empty row") << 2 << 1 << 5 << ""
                                                 << "12";
        QTest::newRow("typed over a loaded 7.5") << 2 << 1 << 7 << "7.5"
                                                 << "3";
        QTest::newRow("a frequency emptied by Backspace") << 1 << 2 << 3 << "153000"
                                                          << "\b";
        QTest::newRow("wiped frequency typed over") << 1 << 1 << 1 << "   "
                                                    << "1517";
    }

    void escape_puts_the_cell_back() {
        QFETCH(int, grid);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, before);
        QFETCH(QString, keys);

        Cells(grid).SetCells(col, row, before.toStdString());
        ClickCell(Grid(grid), col, row);
        for (const QChar key : keys) {
            if (key == QLatin1Char('\b')) {
                Press(Qt::Key_Backspace);
            } else {
                Type(QString(key));
            }
        }
        QVERIFY(OpenEditor(Grid(grid)) != nullptr);
        QVERIFY(Text(Cells(grid), col, row) != before);  // the cell took the keystrokes

        Press(Qt::Key_Escape);
        QTRY_VERIFY(!Grid(grid)->IsEditing());
        QCOMPARE(Text(Cells(grid), col, row), before);
        QCOMPARE(Grid(grid)->currentIndex(), CellIndex(Grid(grid), col, row));
    }

    // Without an open editor, Delete empties the current cell and Backspace opens the
    // editor on an empty text, as typing would: the mask is asked for (the cell is
    // remembered for the checks) and the cell holds the mask's blanks.
    void delete_and_backspace_without_an_editor_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("emptied");

        QTest::newRow("Delete, one-digit row") << 2 << 1 << 1 << int(Qt::Key_Delete) << " ";
        QTest::newRow("Delete, loaded 7.5") << 2 << 1 << 7 << int(Qt::Key_Delete) << "  ";
        QTest::newRow("Delete, channel") << 1 << 2 << 4 << int(Qt::Key_Delete) << "      ";
        QTest::newRow("Backspace, password") << 2 << 1 << 9 << int(Qt::Key_Backspace) << "      ";
        QTest::newRow("Backspace, channel") << 1 << 1 << 6 << int(Qt::Key_Backspace) << "      ";
    }

    void delete_and_backspace_without_an_editor() {
        QFETCH(int, grid);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(QString, emptied);

        FillSheet(*sheet, 3);
        if (row == 7) {
            sheet->StringGrid2.SetCells(1, 7, "7.5");
        }
        ClickCell(Grid(grid), col, row);
        QVERIFY(OpenEditor(Grid(grid)) == nullptr);
        Press(static_cast<Qt::Key>(key));

        QCOMPARE(Text(Cells(grid), col, row), emptied);
        if (grid == 1) {
            QCOMPARE(sheet->EditedFreqCol, col);
            QCOMPARE(sheet->EditedFreqRow, row);
        } else {
            QCOMPARE(sheet->EditedSettingsRow, row);
        }
        QLineEdit* editor = OpenEditor(Grid(grid));
        if (key == Qt::Key_Delete) {
            QVERIFY2(editor == nullptr, "Delete leaves no editor open");
            return;
        }
        // Backspace: the editor stays, empty, and takes digits from its first position.
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->displayText(), emptied);
        Type("12");
        QCOMPARE(Text(Cells(grid), col, row), "12" + emptied.mid(2));
    }

    void emptied_channel_is_checked_at_the_next_move() {
        sheet->StringGrid1.SetCells(2, 2, "152000");
        ClickCell(window->StringGrid1(), 2, 2);
        Press(Qt::Key_Delete);
        QCOMPARE(Text(sheet->StringGrid1, 2, 2), "      ");
        Press(Qt::Key_Down);
        QCOMPARE(Text(sheet->StringGrid1, 2, 2), "   ");  // no frequency: wiped, as typed
    }

    // A value the checks would wipe is red, with the allowed values as its tooltip, until
    // they run; values they keep, and cells they never look at, are drawn as usual.
    void values_the_checks_would_wipe_are_marked_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("allowed");  // empty: kept, not marked

        QTest::newRow("row 1: 8") << 2 << 1 << 1 << "8"
                                  << "0..7";
        QTest::newRow("row 1: 7") << 2 << 1 << 1 << "7"
                                  << "";
        QTest::newRow("row 4: 7") << 2 << 1 << 4 << "7"
                                  << "0..6";
        QTest::newRow("row 5: 20") << 2 << 1 << 5 << "20"
                                   << "0..19";
        QTest::newRow("row 6: 128") << 2 << 1 << 6 << "128"
                                    << "0..127";
        QTest::newRow("row 7: 16") << 2 << 1 << 7 << "16"
                                   << "0..15";
        QTest::newRow("row 8: 171") << 2 << 1 << 8 << "171"
                                    << "0..170";
        QTest::newRow("row 8: 170") << 2 << 1 << 8 << "170"
                                    << "";
        QTest::newRow("password") << 2 << 1 << 9 << "999999"
                                  << "";
        QTest::newRow("channel off the step") << 1 << 1 << 2 << "151730"
                                              << "151725..155975";
        QTest::newRow("channel, five digits") << 1 << 2 << 2 << "15172"
                                              << "151725..155975";
        QTest::newRow("channel kept") << 1 << 2 << 5 << "155975"
                                      << "";
    }

    void values_the_checks_would_wipe_are_marked() {
        QFETCH(int, grid);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, keys);
        QFETCH(QString, allowed);

        ClickCell(Grid(grid), col, row);
        Type(keys);
        QLineEdit* editor = OpenEditor(Grid(grid));
        QVERIFY(editor != nullptr);
        const QModelIndex cell = CellIndex(Grid(grid), col, row);
        const bool marked = !allowed.isEmpty();
        QCOMPARE(editor->palette().color(QPalette::Text) == QColor(Qt::red), marked);
        QCOMPARE(editor->toolTip().contains(allowed), true);
        QCOMPARE(editor->toolTip().isEmpty(), !marked);

        Press(Qt::Key_Return);  // the editor closes, no check runs
        QTRY_VERIFY(!Grid(grid)->IsEditing());
        QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red), marked);
        // The current cell, drawn as selected, keeps the mark where the user looks.
        QVERIFY(Grid(grid)->HasKeyboard());
        QCOMPARE(RedPixels(Grid(grid), cell) > 20, marked);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString().isEmpty(), !marked);
        QVERIFY(cell.data(Qt::ToolTipRole).toString().contains(allowed));
        if (!marked) {
            return;
        }
        // The tooltip's upper end is the checks' own: it stays, one more is wiped.
        const int highest = allowed.section(QStringLiteral(".."), 1).toInt();
        if (grid == 2) {
            for (const int v : {highest, highest + 1}) {
                ParamSheet probe;
                probe.StringGrid2.SetCells(1, row, std::to_string(v));
                probe.ValidateSettings(static_cast<std::int16_t>(row),
                                       static_cast<std::int16_t>(row));
                QCOMPARE(probe.StringGrid2.Cells(1, row).empty(), v > highest);
            }
        }
        // The check runs (as programming and saving run it): wiped, no longer marked.
        sheet->ValidateSettings(1, 10);
        QVERIFY(OnlyBlank(Text(Cells(grid), col, row)));
        QVERIFY(!cell.data(Qt::ForegroundRole).isValid());
        QVERIFY(cell.data(Qt::ToolTipRole).toString().isEmpty());
    }

    // A password of fewer than six digits is marked as the checks mark a value, though
    // they never wipe it: programming and saving refuse it. Six digits are not marked.
    void a_short_password_is_marked() {
        SheetGridView* view = window->StringGrid2();
        const QModelIndex cell = CellIndex(view, 1, kRowPassword);
        ClickCell(view, 1, kRowPassword);
        Type("12345");
        QLineEdit* editor = OpenEditor(view);
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->palette().color(QPalette::Text), QColor(Qt::red));
        QVERIFY(editor->toolTip().contains("шість цифр"));
        Press(Qt::Key_Return);
        QTRY_VERIFY(!view->IsEditing());
        QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(RedPixels(view, cell) > 20);
        sheet->ValidateSettings(1, 10);
        QCOMPARE(Text(sheet->StringGrid2, 1, kRowPassword), "12345 ");  // not the checks'

        Press(Qt::Key_F2);
        Type("123456");
        Press(Qt::Key_Return);
        QTRY_VERIFY(!view->IsEditing());
        QCOMPARE(Text(sheet->StringGrid2, 1, kRowPassword), "123456");
        QVERIFY(!cell.data(Qt::ForegroundRole).isValid());
        QVERIFY(cell.data(Qt::ToolTipRole).toString().isEmpty());
    }

    void only_the_remembered_channel_cell_is_marked() {
        // A loaded frequency out of the band is checked only once it is the remembered
        // cell again: it is marked from then on.
        sheet->StringGrid1.SetCells(1, 4, "158100");
        const QModelIndex loaded = CellIndex(window->StringGrid1(), 1, 4);
        QVERIFY(!loaded.data(Qt::ForegroundRole).isValid());
        ClickCell(window->StringGrid1(), 1, 4);
        Press(Qt::Key_F2);
        Press(Qt::Key_Escape);
        QTRY_VERIFY(!window->StringGrid1()->IsEditing());
        QCOMPARE(loaded.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        ClickCell(window->StringGrid1(), 2, 1);
        QCOMPARE(Text(sheet->StringGrid1, 1, 4), "   ");  // the move's check wiped it
    }

    // A value wiped under its open editor (programming and saving check the sheet with
    // the editor still open) ends in the editor's form: a blank for each mask position.
    void wiped_under_an_open_editor_ends_in_the_editors_form_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("ends");
        QTest::newRow("one-digit row") << 2 << 1 << "9"
                                       << " ";
        QTest::newRow("two-digit row") << 2 << 5 << "25"
                                       << "  ";
        QTest::newRow("channel") << 1 << 2 << "151730"
                                 << "      ";
    }

    void wiped_under_an_open_editor_ends_in_the_editors_form() {
        QFETCH(int, grid);
        QFETCH(int, row);
        QFETCH(QString, keys);
        QFETCH(QString, ends);

        ClickCell(Grid(grid), 1, row);
        Type(keys);
        QLineEdit* editor = OpenEditor(Grid(grid));
        QVERIFY(editor != nullptr);
        sheet->ValidateSettings(1, 10);
        QCOMPARE(editor->displayText(), ends);
        Press(Qt::Key_Return);
        QTRY_VERIFY(!Grid(grid)->IsEditing());
        QCOMPARE(Text(Cells(grid), 1, row), ends);
    }

    // The grid with the keyboard draws its current cell in the selection colour; the other
    // one draws no selection colour, only a frame round its current cell.
    void current_cell_of_the_grid_without_the_keyboard_is_framed() {
        auto colours = [](SheetGridView* view, int col, int row) {
            QApplication::processEvents();
            const QImage image = view->viewport()->grab().toImage();
            const QRect r = view->visualRect(CellIndex(view, col, row)) & view->viewport()->rect();
            return std::pair{QColor(image.pixel(r.center())),
                             QColor(image.pixel(r.left(), r.center().y()))};
        };
        SheetGridView* settings = window->StringGrid2();
        SheetGridView* channels = window->StringGrid1();
        const QColor highlight = settings->palette().color(QPalette::Highlight);
        const QColor base = settings->palette().color(QPalette::Base);
        const QColor text = settings->palette().color(QPalette::Text);

        ClickCell(channels, 2, 3);
        ClickCell(settings, 1, 2);
        QVERIFY(settings->HasKeyboard());
        QVERIFY(Near(colours(settings, 1, 2).first, highlight));
        auto [inside, edge] = colours(channels, 2, 3);
        QCOMPARE(inside, base);
        QCOMPARE(edge, text);

        Press(Qt::Key_Tab);  // the keyboard leaves both grids
        QVERIFY(!settings->HasKeyboard());
        QCOMPARE(colours(settings, 1, 2).first, base);
        QCOMPARE(colours(settings, 1, 2).second, text);

        ClickCell(channels, 2, 3);
        QVERIFY(Near(colours(channels, 2, 3).first, highlight));
        QCOMPARE(colours(settings, 1, 2).first, base);
    }

    void headings_never_become_current() {
        SheetGridView* view = window->StringGrid2();
        ClickCell(view, 1, 1);
        Press(Qt::Key_Up);
        QCOMPARE(view->currentIndex(), CellIndex(view, 1, 1));
        Press(Qt::Key_Left);
        QCOMPARE(view->currentIndex(), CellIndex(view, 1, 1));
        ClickCell(view, 0, 4);
        QCOMPARE(view->currentIndex(), CellIndex(view, 1, 1));
        QVERIFY(!view->selectionModel()->isSelected(CellIndex(view, 0, 4)));
    }

    void block_selection() {
        SheetGridView* view = window->StringGrid1();
        ClickCell(view, 1, 2);
        const QRect to = view->visualRect(CellIndex(view, 2, 4));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, to.center());
        const QModelIndexList picked = view->selectionModel()->selectedIndexes();
        QCOMPARE(picked.size(), 6);  // columns 1-2, rows 2-4
    }

    void tab_leaves_the_grid() {
        // From a part-filled editor: every position of the mask is optional.
        SheetGridView* view = window->StringGrid2();
        ClickCell(view, 1, 6);
        Type("3");
        QVERIFY(OpenEditor(view) != nullptr);

        Press(Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        QVERIFY2(focus != view && !view->isAncestorOf(focus), "Tab moves to the next control");
        QCOMPARE(view->currentIndex(), CellIndex(view, 1, 6));
        QCOMPARE(Text(sheet->StringGrid2, 1, 6), "3  ");

        // And without an editor, too.
        ClickCell(view, 1, 3);
        QCOMPARE(QApplication::focusWidget(), view);
        Press(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != view);
        QCOMPARE(view->currentIndex(), CellIndex(view, 1, 3));
    }

    void window_goes_with_an_editor_open() {
        // The window's own sheet goes with it; the open editor hands its text over while
        // the sheet is still there (the sanitizer build sees a use after free otherwise).
        auto* own = new TMainForm;
        QVERIFY(ShowActive(*own));
        ClickCell(own->StringGrid1(), 1, 2);
        Type("15");
        QVERIFY(OpenEditor(own->StringGrid1()) != nullptr);
        delete own;
    }

    void focus_leaving_the_grid_runs_no_check() {
        ClickCell(window->StringGrid2(), 1, 1);
        Type("9");
        auto* box = window->findChild<QWidget*>("CheckBox1");
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(Text(sheet->StringGrid2, 1, 1), "9");
    }
};

QTEST_MAIN(GridEditTest)
#include "grid_edit_test.moc"

// The main window against its layout: title, controls and captions, the grids' headings
// and geometry, the menu before and after a port is chosen, the band layouts, the tone
// check boxes, what the link asks of the window, and the commands behind the menu.
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "UiTestSupport.h"
#include "commands/Commands.h"
#include "commands/RecordDiff.h"
#include "image/Codec.h"
#include "ui/MainCommands.h"
#include "ui/MainForm.h"
#include "ui/ProgrammingBoxes.h"

using namespace de4;
using namespace de4::test;

namespace {

// Records what the menu and the port buttons started.
class RecordingCommands : public MainCommands {
  public:
    // Holds one entry per call, in call order. Tests compare the whole list, so a missing, doubled
    // or misplaced call fails as well as a wrong one.
    QStringList calls;
    // Does nothing but note the call; false tells the window that nothing was programmed.
    bool Program() override {
        calls << "Program";
        return false;
    }
    bool ReadMemory() override {
        calls << "ReadMemory";
        return false;
    }
    // The empty optional hands the window no text about a file.
    std::optional<QString> LoadFile() override {
        calls << "LoadFile";
        return std::nullopt;
    }
    std::optional<QString> SaveFile() override {
        calls << "SaveFile";
        return std::nullopt;
    }
    // Joins the command and the button's name into one entry, such as "ChoosePort com2", so a
    // single string comparison checks both.
    void ChoosePort(PortButton button) override {
        calls << "ChoosePort " + QString::fromStdString(std::string(PortNameOf(button)));
    }
    void ClosePort() override { calls << "ClosePort"; }
};

// QWidget has no text accessor common to these controls, so the three kinds are tried in turn;
// check boxes and radio buttons both count as QAbstractButton. Anything else, such as a grid or
// Panel1, gives a null string, which compares equal to the "" in its row.
QString Caption(const QWidget* w) {
    if (auto* box = qobject_cast<const QGroupBox*>(w)) {
        return box->title();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        return button->text();
    }
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        return label->text();
    }
    return {};
}

// Hidden actions stay in the menu bar's list, so they must be filtered out here. The order kept is
// that of the bar, which the callers compare too.
QStringList VisibleMenu(const QMainWindow& window) {
    QStringList texts;
    for (const QAction* action : window.menuBar()->actions()) {
        if (action->isVisible()) {
            texts << action->text();
        }
    }
    return texts;
}

}  // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after every test and
// every data row, so no row sees a sheet or window changed by another. A slot whose name ends in
// _data fills the table for the test of the same name, which reads its row with QFETCH.
class MainFormTest : public QObject {
    Q_OBJECT

  private:
    // Created by init() and deleted by cleanup(). The window is built on this sheet, so a test may
    // change either one and look for the effect in the other.
    ParamSheet* sheet = nullptr;
    TMainForm* window = nullptr;

    // Looks through all descendants by object name and type, so a control of another type counts
    // as missing. Callers mostly use the result at once; the warning names the missing control
    // before a null pointer is used.
    template <typename T>
    T* Find(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr) {
            qWarning("no control %s", name);
        }
        return found;
    }

    // The topmost control under the middle of Label1, within Panel1.
    QWidget* OverLabel1() const {
        // A widget's geometry is in its parent's coordinates, which are also those childAt()
        // expects, so no mapping is needed. With Label1 at (8, 96), 266 by 16, the point asked
        // about is (140, 103). childAt() skips hidden widgets and returns the deepest one, which
        // may be a part inside a grid; callers therefore ask whether the grid is its ancestor.
        auto* label = Find<QLabel>("Label1");
        QWidget* panel = label->parentWidget();
        QWidget* top = panel->childAt(label->geometry().center());
        return top;
    }

  private slots:
    void init() {
        sheet = new ParamSheet;
        window = new TMainForm(sheet);
        QVERIFY(ShowActive(*window));
    }

    void cleanup() {
        // The window goes first because it was built on the sheet; the other order would leave it
        // for a moment with a deleted sheet.
        delete window;
        delete sheet;
    }

    void window_title_place_and_font() {
        // The second comparison pins the letters that look alike in both alphabets: 13 letters, a
        // blank, nine characters of "DE-4,ZE-4", a blank and the bracket make 25, so the six
        // characters from index 25 are "KX-УKX".
        QCOMPARE(window->windowTitle(), "ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)");
        // "KX" and "KX" are Latin, "У" Cyrillic.
        QCOMPARE(window->windowTitle().mid(25, 6), QString::fromUtf16(u"KX-\u0423KX"));
        QCOMPARE(window->objectName(), "MainForm");
        QCOMPARE(window->frameGeometry().topLeft(), QPoint(67, 43));
        // The frame belongs to the window system, which may report its size only after some
        // events; the comparison is therefore repeated until it holds or times out.
        QTRY_COMPARE(window->frameGeometry().size(), QSize(667, 477));
        QVERIFY(window->minimumSize() != window->maximumSize());  // sizeable
        // pixelSize() is -1 for a font set in points, so this also proves that the size is given
        // in pixels. CheckBox1 stands for the children, which take the font from the window.
        QCOMPARE(window->font().pixelSize(), 13);
        QCOMPARE(Find<QCheckBox>("CheckBox1")->font().pixelSize(), 13);
        QVERIFY(!window->windowIcon().isNull());
    }

    // Each rectangle is relative to the parent named in its row: Label10 at (56, 8) in Panel1,
    // itself at (376, 104), lies at (432, 112) in ClientArea. Some neighbours overlap on purpose
    // of the layout: CheckBox1 reaches from x 16 to 112 while CheckBox2 begins at 64.
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");

        // The control's name is used twice, as the row's tag and as its first column, so a failure
        // report names the control.
        auto row = [](const char* name, const char* parent, QRect r, const char* caption) {
            QTest::newRow(name) << name << parent << r << QString::fromUtf8(caption);
        };
        row("GroupBox2", "ClientArea", {24, 0, 161, 49}, "Вибір     компорта");
        row("com1", "GroupBox2", {16, 16, 49, 17}, "Com&1");
        row("com2", "GroupBox2", {96, 16, 57, 17}, "Com&2");
        row("GroupBox1", "ClientArea", {24, 48, 161, 49}, "Радіостанція");
        row("RadioButton1", "GroupBox1", {16, 24, 49, 17}, "УКХ");
        row("RadioButton2", "GroupBox1", {120, 24, 33, 17}, "КХ");
        row("GroupBox7", "ClientArea", {192, 0, 225, 89}, "Передача тонального виклику");
        row("CheckBox1", "GroupBox7", {16, 32, 97, 17}, "2100");
        row("CheckBox2", "GroupBox7", {64, 32, 97, 17}, "1400");
        row("CheckBox3", "GroupBox7", {112, 32, 97, 17}, "1000");
        row("CheckBox4", "GroupBox7", {168, 32, 49, 17}, "700");
        row("Label2", "GroupBox7", {8, 64, 30, 16}, "РЕМ");
        row("Label3", "GroupBox7", {56, 64, 31, 16}, "ДСП");
        row("Label4", "GroupBox7", {104, 64, 28, 16}, "ЛОК");
        row("Label5", "GroupBox7", {160, 64, 32, 16}, "ДНЦ");
        row("GroupBox8", "ClientArea", {432, 0, 209, 89}, "Прийом тонального виклику");
        row("CheckBox5", "GroupBox8", {8, 32, 97, 17}, "2100");
        row("CheckBox6", "GroupBox8", {56, 32, 97, 17}, "1400");
        row("CheckBox7", "GroupBox8", {104, 32, 97, 17}, "1000");
        row("CheckBox8", "GroupBox8", {152, 32, 49, 17}, "700");
        row("Label6", "GroupBox8", {8, 64, 30, 16}, "РЕМ");
        row("Label7", "GroupBox8", {56, 64, 31, 16}, "ДСП");
        row("Label8", "GroupBox8", {104, 64, 28, 16}, "ЛОК");
        row("Label9", "GroupBox8", {152, 64, 32, 16}, "ДНЦ");
        row("GroupBox3", "ClientArea", {8, 96, 369, 329}, "ПАРАМЕТРИ");
        row("StringGrid2", "GroupBox3", {8, 32, 353, 297}, "");
        row("Panel1", "ClientArea", {376, 104, 281, 321}, "");
        row("Label10", "Panel1", {56, 8, 179, 16}, "МЕЖІ ДІАПАЗОНУ ЧАСТОТ");
        row("Label11", "Panel1", {8, 32, 265, 16}, "початок  151725  кГц кінець 155975 кГц");
        row("StringGrid1", "Panel1", {8, 56, 265, 249}, "");
        // Label1 lies wholly inside the rectangle of StringGrid1, which spans y 56 to 304. The
        // visibility check in controls() still passes, since isVisible() takes no account of a
        // sibling lying on top.
        row("Label1", "Panel1", {8, 96, 266, 16}, " РОБОЧІ ЧАСТОТИ___2130кГц і 2150кГц");
    }

    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);

        // The null check must stay ahead of the others: a failed QVERIFY leaves the function, so
        // the lines below can use the pointer.
        auto* control = window->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(Caption(control), caption);
        QVERIFY(control->isVisible());
    }

    // The band has a choice from the start, while neither port button is checked: choosing a port
    // is left to the user.
    void start_state_of_the_choices() {
        QVERIFY(Find<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(!Find<QRadioButton>("RadioButton2")->isChecked());
        QVERIFY(!Find<QRadioButton>("com1")->isChecked());
        QVERIFY(!Find<QRadioButton>("com2")->isChecked());
        for (int box = 1; box <= 8; ++box) {
            QVERIFY(
                !window->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(box))->isChecked());
        }
        QCOMPARE(Find<QGroupBox>("GroupBox1")->cursor().shape(), Qt::CrossCursor);
        auto* ports = Find<QGroupBox>("GroupBox2");
        // Without autoFillBackground the group box would not paint the palette's colour, so both
        // the flag and the colour are checked.
        QVERIFY(ports->autoFillBackground());
        QCOMPARE(ports->palette().color(ports->backgroundRole()), QColor(0, 128, 128));
    }

    void headings_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");

        // Cells are given column first, then row, as in Cells() and CellIndex(). Row 1 of the
        // settings is thus (0, 1); swapped numbers would address the value heading instead.
        auto row = [](const char* name, int grid, int col, int r, const char* text) {
            QTest::newRow(name) << grid << col << r << QString::fromUtf8(text);
        };
        row("settings name heading", 2, 0, 0, "НАЗВА");
        row("settings value heading", 2, 1, 0, "ЗНАЧЕННЯ");
        row("row 1, blank before the comma", 2, 0, 1, "РІВЕНЬ ПШ ,0..7");
        row("row 2", 2, 0, 2, "РІВЕНЬ ПОТУЖНОСТІ,0..7");
        row("row 3", 2, 0, 3, "РІВЕНЬ ГУЧНОСТІ,0..7");
        row("row 4", 2, 0, 4, "НОМЕР ОК,1..6, 0-БЕЗ ОК");
        // The escape shows in the source which alphabet the last letter is from. The Cyrillic С
        // here and the Latin C of row 7 look the same on screen but compare as different.
        row("row 5, Cyrillic С", 2, 0, 5, "ЧАС ПРМ,1..19,\u0421");
        row("row 6, Cyrillic С", 2, 0, 6, "ЧАС ОБМЕЖЕННЯ ПЕРЕДАЧІ,1..127,\u0421");
        row("row 7, Latin C", 2, 0, 7, "ТРИВАЛІСТЬ ВИКЛИКУ ПРД,1..15,C");
        row("row 8", 2, 0, 8, "КІЛЬКІСТЬ КАНАЛІВ,1..170");
        row("row 9", 2, 0, 9, "ПАРОЛЬ");
        row("frequency heading", 1, 0, 0, "ЧАСТОТА");
        row("receive heading", 1, 1, 0, "ПРИЙОМУ");
        row("transmit heading", 1, 2, 0, "ПЕРЕДАЧІ");
        row("channel 1", 1, 0, 1, "КАНАЛ 1");
        row("channel 3, no blank", 1, 0, 3, "КАНАЛ 3");
        row("channel 4, leading blank", 1, 0, 4, " КАНАЛ 4");
        row("channel 6, leading blank", 1, 0, 6, " КАНАЛ 6");
    }

    void headings() {
        QFETCH(int, grid);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, text);

        SheetGridView* view = grid == 1 ? window->StringGrid1() : window->StringGrid2();
        // CellIndex() takes the column before the row, the reverse of QAbstractItemModel::index().
        const QModelIndex cell = CellIndex(view, col, row);
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), text);
        // The headings are ordinary cells of the model, in row 0 and column 0, and not sections of
        // a QHeaderView. Only their flags keep the user from selecting or overwriting them.
        QVERIFY(!(cell.flags() & Qt::ItemIsSelectable));
        QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
    }

    void value_cells_start_empty_and_editable() {
        for (SheetGridView* view : {window->StringGrid1(), window->StringGrid2()}) {
            // Both loops start at 1 to pass over the heading row and column. With the grids'
            // present sizes that leaves 1 by 9 cells in the settings and 2 by 6 in the channels,
            // 21 in all.
            for (int col = 1; col < view->model()->columnCount(); ++col) {
                for (int row = 1; row < view->model()->rowCount(); ++row) {
                    const QModelIndex cell = CellIndex(view, col, row);
                    // A cell that was never set and one set to "" both read as an empty string
                    // here, so either satisfies the check.
                    QCOMPARE(cell.data().toString(), "");
                    QVERIFY(cell.flags() & Qt::ItemIsEditable);
                    QVERIFY(cell.flags() & Qt::ItemIsSelectable);
                }
            }
        }
    }

    // The heights leave out the grid lines. Ten settings rows of 28 with a line each take 290 of
    // the 297 pixels; the channel rows take 6 * 31 + 37 + 7 = 230 of 249. The settings columns
    // together, 2 * 267 = 534, are wider than the view's 353, so the value column is not shown in
    // full.
    void grid_geometry_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("heights");
        QTest::newRow("settings") << 2 << QSize(353, 297) << QList<int>{267, 267}
                                  << QList<int>{28, 28, 28, 28, 28, 28, 28, 28, 28, 28};
        QTest::newRow("channels") << 1 << QSize(265, 249) << QList<int>{87, 87, 87}
                                  << QList<int>{31, 31, 31, 37, 31, 31, 31};
    }

    void grid_geometry() {
        QFETCH(int, grid);
        QFETCH(QSize, size);
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, heights);

        SheetGridView* view = grid == 1 ? window->StringGrid1() : window->StringGrid2();
        QCOMPARE(view->size(), size);
        // The counts are compared before the loops, so these neither index past the expected lists
        // nor pass over an extra row or column.
        QCOMPARE(view->model()->columnCount(), widths.size());
        QCOMPARE(view->model()->rowCount(), heights.size());
        for (int col = 0; col < widths.size(); ++col) {
            QCOMPARE(view->columnWidth(col), widths[col]);
        }
        for (int row = 0; row < heights.size(); ++row) {
            QCOMPARE(view->RowHeight(row), heights[row]);
            // The height is the cell's; the grid line under it takes one pixel more.
            if (row + 1 < heights.size()) {
                // Measured from the top of one row to the top of the next, so 28 in the table
                // means a step of 29. The last row has no next one to measure against, hence the
                // condition above.
                QCOMPARE(view->rowViewportPosition(row + 1) - view->rowViewportPosition(row),
                         heights[row] + 1);
            }
        }
        // Lines between all cells, block selection, nothing resized or moved, Tab leaves.
        QVERIFY(view->showGrid());
        QCOMPARE(view->selectionMode(), QAbstractItemView::ContiguousSelection);
        QVERIFY(!view->tabKeyNavigation());
        for (const QHeaderView* header : {view->horizontalHeader(), view->verticalHeader()}) {
            QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
            QVERIFY(!header->sectionsMovable());
        }
        // Without this trigger, moving to another cell does not open its editor; a freshly shown
        // grid must not be editing either.
        QVERIFY(!(view->editTriggers() & QAbstractItemView::CurrentChanged));
        QVERIFY(!view->IsEditing());
    }

    void menu_before_and_after_a_port_is_chosen() {
        // Takes the design's six commands only. The seventh entry of the bar is the service menu,
        // which has a submenu and would fail the checks in the loop.
        const QList<QAction*> actions = window->menuBar()->actions().mid(0, 6);
        QCOMPARE(actions.size(), 6);
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->objectName(), QStringLiteral("N%1").arg(i + 1));
            QVERIFY(actions[i]->menu() == nullptr);
            QVERIFY(actions[i]->shortcut().isEmpty());
        }
        // The two commands missing here, shown first in the bar once a port is chosen, need a
        // radio station on the line. They are hidden, not removed, so their actions can be found
        // by name at any time.
        QCOMPARE(VisibleMenu(*window),
                 QStringList({"ЧИТАННЯ", "ЗАПИС", "ВИХІД", "ДОПОМОГА", "СЕРВІС"}));

        window->ShowPortChosen();
        QCOMPARE(VisibleMenu(*window), QStringList({"ПРОГРАМУВАННЯ", "ЗЧИТУВАННЯ РПЗУ", "ЧИТАННЯ",
                                                    "ЗАПИС", "ВИХІД", "ДОПОМОГА", "СЕРВІС"}));
        auto* ports = Find<QGroupBox>("GroupBox2");
        QCOMPARE(ports->palette().color(ports->backgroundRole()),
                 QApplication::palette().color(QPalette::Button));

        // A port that then does not open: the window as it started.
        QStringList said;
        // With the hook set, ShowFailure() hands over the box's text and does not wait for someone
        // to close a box. The hook refers to a local list, so it is cleared before that list goes
        // away; the window lives on until cleanup().
        window->onMessageBox = [&said](const MessageBoxShown& box) { said << box.text; };
        // The three strings come back in the message: the button's name, the device and the
        // reason. The same call also hides the two port commands and restores the group box's
        // colour, with no further call from the test.
        window->ShowFailure(
            LinkResult::Fail(LinkFailure::OpenFailed, {"com1", "/dev/x", "gone", false, true, {}}));
        window->onMessageBox = nullptr;
        QCOMPARE(said, QStringList{"Не вдалося відкрити порт com1 (/dev/x): gone"});
        QCOMPARE(VisibleMenu(*window),
                 QStringList({"ЧИТАННЯ", "ЗАПИС", "ВИХІД", "ДОПОМОГА", "СЕРВІС"}));
        QCOMPARE(ports->palette().color(ports->backgroundRole()), QColor(0, 128, 128));
    }

    // "СЕРВІС", the one menu beside the design's commands, at the right end; none in the
    // classic look, whose menu bar is the design's alone. The undo keys work in both.
    void service_menu_and_the_classic_look() {
        const QList<QAction*> bar = window->menuBar()->actions();
        QCOMPARE(bar.size(), 7);
        QMenu* service = bar.last()->menu();
        QVERIFY(service != nullptr);
        QCOMPARE(bar.last()->text(), "СЕРВІС");
        QStringList items;
        for (const QAction* item : service->actions()) {
            // A separator has no caption, so it is noted as "-"; that way the comparison also
            // fixes where the three separators stand among the nine commands.
            items << (item->isSeparator() ? "-" : item->text());
        }
        QCOMPARE(items, QStringList({"Скасувати", "Повторити", "-", "Порівняти з радіостанцією",
                                     "Порівняти з файлом...", "Журнал...", "Друкувати картку...",
                                     "Флот...", "-", "Налаштування...", "-", "Довідка"}));
        QCOMPARE(Find<QAction>("PrintCardAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(Find<QAction>("UndoAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        // Redo has two key sequences, and shortcut() would give the first alone. The second,
        // Ctrl+Y, is the one pressed further down.
        QCOMPARE(Find<QAction>("RedoAction")->shortcuts(),
                 QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                      QKeySequence(Qt::CTRL | Qt::Key_Y)}));

        // Declared before its window so that it is destroyed after it, the same order as in
        // cleanup().
        ParamSheet classicSheet;
        TMainForm classic(&classicSheet, nullptr, WindowLook::Classic);
        QVERIFY(ShowActive(classic));
        QCOMPARE(classic.menuBar()->actions().size(), 6);
        for (const QAction* item : classic.menuBar()->actions()) {
            QVERIFY(item->menu() == nullptr);
        }
        // A write by the program can be undone like typing: Ctrl+Z takes the cell from "5" back to
        // "" and Ctrl+Y brings "5" again. The classic window is shown and active by now, which
        // keyboard shortcuts need in order to be matched.
        classicSheet.StringGrid2.SetCells(1, 1, "5");
        QTest::keyClick(&classic, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(classicSheet.StringGrid2.Cells(1, 1), "");
        QTest::keyClick(&classic, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(classicSheet.StringGrid2.Cells(1, 1), "5");
    }

    // One value goes into the settings row that the HF layout hides, and two into the grid it
    // hides. They are read back after the return to VHF, which shows that switching changes only
    // what is displayed.
    void band_layouts_keep_the_values() {
        sheet->StringGrid2.SetCells(1, 8, "170");
        sheet->StringGrid1.SetCells(1, 1, "151725");
        sheet->StringGrid1.SetCells(2, 6, "155975");
        auto* grid1 = window->StringGrid1();
        auto* grid2 = window->StringGrid2();
        QVERIFY(grid1->isAncestorOf(OverLabel1()));  // the channel grid covers Label1

        QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
        QCOMPARE(sheet->ChosenBand(), Band::HF);
        QVERIFY(!Find<QRadioButton>("RadioButton1")->isChecked());
        // The row for the number of channels is folded to height 0 and stays in the model, so the
        // numbers of the other rows do not shift.
        QCOMPARE(grid2->RowHeight(8), 0);
        // The grid is 297 high when the window opens and 305 after the first switch. Returning to
        // VHF keeps 305, so the height tells whether a layout has run since the start.
        QCOMPARE(grid2->height(), 305);
        QVERIFY(!grid1->isVisible());
        QVERIFY(!Find<QLabel>("Label10")->isVisible());
        QVERIFY(!Find<QLabel>("Label11")->isVisible());
        // With the channel grid hidden, nothing lies over the label any more and childAt() returns
        // the label itself.
        QCOMPARE(OverLabel1(), Find<QLabel>("Label1"));
        QCOMPARE(Text(sheet->StringGrid2, 1, 8), "170");

        QTest::mouseClick(Find<QRadioButton>("RadioButton1"), Qt::LeftButton);
        QCOMPARE(sheet->ChosenBand(), Band::VHF);
        QCOMPARE(grid2->RowHeight(8), 28);
        QCOMPARE(grid2->height(), 305);
        QVERIFY(grid1->isVisible());
        QVERIFY(Find<QLabel>("Label10")->isVisible());
        QVERIFY(Find<QLabel>("Label11")->isVisible());
        QVERIFY(grid1->isAncestorOf(OverLabel1()));
        // Read through the views this time, to show that the cells on screen, and not only the
        // sheet, still have their values.
        QCOMPARE(CellIndex(grid2, 1, 8).data().toString(), "170");
        QCOMPARE(CellIndex(grid1, 1, 1).data().toString(), "151725");
        QCOMPARE(CellIndex(grid1, 2, 6).data().toString(), "155975");
    }

    void click_on_the_checked_band_button_does_nothing() {
        QTest::mouseClick(Find<QRadioButton>("RadioButton1"), Qt::LeftButton);
        QVERIFY(Find<QRadioButton>("RadioButton1")->isChecked());
        QCOMPARE(sheet->ChosenBand(), Band::VHF);
        // A layout would have set 305, so the starting height proves that the click was ignored.
        QCOMPARE(window->StringGrid2()->height(), 297);  // no layout ran

        QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
        window->StringGrid1()->show();  // a stray change the HF layout would undo
        QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
        QCOMPARE(sheet->ChosenBand(), Band::HF);
        // Had the second click run the HF layout again, it would have hidden this grid.
        QVERIFY(window->StringGrid1()->isVisible());
    }

    void band_set_on_the_sheet_switches_the_layout() {
        // As a file load does: the sheet's band changes, the window follows with its
        // buttons and the layout.
        sheet->SetBand(Band::HF);
        // Read directly after SetBand(), with no events processed in between: the window has to
        // follow the sheet within the call itself.
        QVERIFY(Find<QRadioButton>("RadioButton2")->isChecked());
        QVERIFY(!Find<QRadioButton>("RadioButton1")->isChecked());
        QCOMPARE(window->StringGrid2()->RowHeight(8), 0);
        sheet->SetBand(Band::VHF);
        QVERIFY(Find<QRadioButton>("RadioButton1")->isChecked());
        QCOMPARE(window->StringGrid2()->RowHeight(8), 28);
    }

    void tone_check_boxes_are_views_of_the_sheet() {
        // The number in a box's name is its index in the sheet, counted from 1. QTest sends the
        // click straight to the widget given, so CheckBox7, which overlaps the middle of CheckBox6
        // (x 104 in the group box), does not take it.
        QTest::mouseClick(Find<QCheckBox>("CheckBox6"), Qt::LeftButton);
        QVERIFY(sheet->Checked(6));
        for (int box : {1, 2, 3, 4, 5, 7, 8}) {
            QVERIFY(!sheet->Checked(box));
        }
        sheet->SetChecked(3, true);
        sheet->SetChecked(6, false);
        QVERIFY(Find<QCheckBox>("CheckBox3")->isChecked());
        QVERIFY(!Find<QCheckBox>("CheckBox6")->isChecked());
        // Asked again after the box has followed, since the box's own change must not be written
        // back as a different value.
        QVERIFY(sheet->Checked(3));
    }

    void program_writes_show_in_the_grids() {
        sheet->StringGrid1.SetCells(2, 3, "153000");
        // The heading of row 7 speaks of 1..15, yet "7.5" appears as written: a write through
        // SetCells() is shown without being corrected.
        sheet->StringGrid2.SetCells(1, 7, "7.5");
        QCOMPARE(CellIndex(window->StringGrid1(), 2, 3).data().toString(), "153000");
        QCOMPARE(CellIndex(window->StringGrid2(), 1, 7).data().toString(), "7.5");
    }

    void commands_behind_the_menu_and_the_ports() {
        RecordingCommands commands;
        window->SetCommands(&commands);
        // Makes N1 and N2 visible first, as they are for a user who can choose them.
        window->ShowPortChosen();
        for (const char* item : {"N1", "N2", "N3", "N4"}) {
            Find<QAction>(item)->trigger();
        }
        QTest::mouseClick(Find<QRadioButton>("com2"), Qt::LeftButton);
        QTest::mouseClick(Find<QRadioButton>("com2"), Qt::LeftButton);  // checked: nothing
        QTest::mouseClick(Find<QRadioButton>("com1"), Qt::LeftButton);
        QVERIFY(!Find<QRadioButton>("com2")->isChecked());
        // Four menu commands and three clicks give six entries, because the second click on com2,
        // already checked, starts nothing.
        QCOMPARE(commands.calls, QStringList({"Program", "ReadMemory", "LoadFile", "SaveFile",
                                              "ChoosePort com2", "ChoosePort com1"}));

        Find<QAction>("N5")->trigger();
        // Leaving through the menu gives up the port, and no command is recorded after that.
        QCOMPARE(commands.calls.last(), "ClosePort");
        QVERIFY(!window->isVisible());
    }

    // This window was never given commands, so leaving must work with none set, when there is no
    // port to close.
    void exit_without_commands_closes_the_window() {
        Find<QAction>("N5")->trigger();
        QVERIFY(!window->isVisible());
    }

    void information_box() {
        MessageBoxShown box;
        // Prepared before the box appears: ShowInformation() does not return until the box is
        // closed, so nothing after it could answer.
        AnswerBoxWithOk(box);
        window->ShowInformation("Програмування завершено");
        QCOMPARE(box.title, "Information");
        QCOMPARE(box.text, "Програмування завершено");
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // The link shows its boxes in the middle of an exchange, and a programming asks
    // between its exchanges: the box gets the normal cursor, and the wait cursor comes
    // back once it is closed.
    void box_during_an_exchange_has_the_normal_cursor_data() {
        QTest::addColumn<bool>("question");
        QTest::newRow("information") << false;
        QTest::newRow("question") << true;
    }

    void box_during_an_exchange_has_the_normal_cursor() {
        QFETCH(bool, question);
        window->ExchangeStarted();
        // Stands for "no override cursor seen". Zero would not do, as it is the value of
        // Qt::ArrowCursor, the very shape expected.
        int shapeInBox = -1;
        // Runs while the call below waits for its box, so the local it writes through the
        // reference is still alive.
        WhenMessageBox([&](QMessageBox* box) {
            if (QCursor* cursor = QApplication::overrideCursor()) {
                shapeInBox = cursor->shape();
            }
            // Answered with the mouse: the box takes input while the window is locked.
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            // An information box has no Yes button and button() then returns null, so the same
            // code answers both kinds of box. For the question, the click on Yes is what makes
            // AskToGoOn() return true.
            QTest::mouseClick(yes != nullptr ? yes : box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        if (question) {
            QVERIFY(window->AskToGoOn("Запрограмувати станцію?"));
        } else {
            window->ShowInformation("Радіостанція недоступна!");
        }
        QCOMPARE(shapeInBox, int(Qt::ArrowCursor));
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        window->ExchangeFinished();
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // A read-back that differs, in the box: the sheet's fields by their titles with the
    // password masked, then the bytes the sheet does not show (the password's checksum
    // masked too).
    void a_read_back_that_differs_names_the_fields() {
        FillSheet(*sheet, 3);
        sheet->StringGrid2.SetCells(1, kRowPower, "2");
        sheet->StringGrid2.SetCells(1, kRowPassword, "123456");
        // Both images are taken from the same sheet, so apart from the two fields edited between
        // the calls and the bytes changed by hand below, they have the same content.
        const TParamImage sent = CheckedImage(*sheet);
        sheet->StringGrid2.SetCells(1, kRowPower, "1");
        sheet->StringGrid2.SetCells(1, kRowPassword, "654321");
        TParamImage read = CheckedImage(*sheet);
        read[kOffsetChecksumA] = static_cast<std::uint8_t>(read[kOffsetChecksumA] + 1);
        read[24] = static_cast<std::uint8_t>(read[24] + 1);  // a fixed byte
        // Computed last, after the hand-made changes, so that the image read back carries a
        // checksum matching its own bytes. Any later edit would make it stale.
        read[kOffsetChecksumB] = ComputeChecksumB(read);
        // The second half of each record is absent on both sides, so only the images are compared.
        // Power and password are named by their headings, other bytes by number; checksum B is
        // printed openly, as 0x5B against 0x5C.
        QCOMPARE(DifferencesText(CompareRecords({sent, std::nullopt}, {read, std::nullopt})),
                 QStringLiteral("Станція зберігає не те, що в неї записано:\n"
                                "\nРІВЕНЬ ПОТУЖНОСТІ,0..7: записано 2, прочитано 1"
                                "\nПАРОЛЬ: записано ******, прочитано ******"
                                "\nбайт 23 (ChecksumA): записано **, прочитано **"
                                "\nбайт 24 (FixedBytes[1]): записано 0x0A, прочитано 0x0B"
                                "\nбайт 29 (ChecksumB): записано 0x5B, прочитано 0x5C"));
    }

    void message_hook_takes_the_boxes_instead_of_showing_them() {
        QList<MessageBoxShown> shown;
        bool modalOpen = false;
        int shape = -1;
        window->onMessageBox = [&](const MessageBoxShown& box) {
            shown << box;
            // Collected over both boxes: one open modal window is enough to leave it true. The
            // shape on the next line is overwritten instead and ends up describing the last box
            // only.
            modalOpen = modalOpen || QApplication::activeModalWidget() != nullptr;
            shape = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1;
        };
        window->ExchangeStarted();
        window->ShowInformation("РПЗУ зчитано");
        window->ExchangeFinished();
        window->ShowError("Disk full");
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].icon, QMessageBox::Information);
        QCOMPARE(shown[0].title, "Information");
        QCOMPARE(shown[0].text, "РПЗУ зчитано");
        QCOMPARE(shown[1].icon, QMessageBox::Critical);
        QCOMPARE(shown[1].title, "ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)");
        // ShowError() ends the text with a full stop and puts the window's own title on the box,
        // unlike ShowInformation(), whose title is "Information".
        QCOMPARE(shown[1].text, "Disk full.");
        for (const MessageBoxShown& box : shown) {
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        QVERIFY(!modalOpen);
        QCOMPARE(shape, -1);  // the last box, outside an exchange: no cursor of ours
    }

    void close_during_an_exchange_waits_for_its_end() {
        window->ExchangeStarted();
        // close() returns false because the window refuses the request for now. The request is
        // remembered, and the end of the exchange carries it out without a second call.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        window->ExchangeFinished();
        // Waits with the event loop running, so the delayed close may also arrive as an event
        // after ExchangeFinished() has returned.
        QTRY_VERIFY(!window->isVisible());
    }

    void process_messages_runs_pending_events_and_waits_in_a_loop() {
        bool posted = false;
        // A queued call is only posted; it runs when the window's thread next handles events, so
        // the flag stays false unless ProcessMessages(0) does that.
        QMetaObject::invokeMethod(
            window, [&posted] { posted = true; }, Qt::QueuedConnection);
        window->ProcessMessages(0);
        QVERIFY(posted);

        // A timer due within the wait fires during it: the wait is an event loop.
        bool fired = false;
        QTimer::singleShot(1, window, [&fired] { fired = true; });
        window->ProcessMessages(100);
        QVERIFY(fired);
    }

    void exchange_disables_menu_and_ports_and_nests() {
        auto* ports = Find<QGroupBox>("GroupBox2");
        // One control of each kind that edits the sheet: a band button, a tone box and both grids.
        QWidget* const sheetControls[] = {Find<QWidget>("RadioButton2"), Find<QWidget>("CheckBox3"),
                                          window->StringGrid1(), window->StringGrid2()};
        sheet->StringGrid2.SetCells(1, 1, "5");  // something to undo
        // Puts the keyboard in the channel grid. Disabling a widget takes the keyboard from it, so
        // the last check of this kind shows that the window gives it back.
        ClickCell(window->StringGrid1(), 1, 2);
        window->ExchangeStarted();
        window->ExchangeStarted();
        QVERIFY(!window->menuBar()->isEnabled());
        QVERIFY(!ports->isEnabled());
        for (QWidget* control : sheetControls) {
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        }
        QVERIFY(!Find<QAction>("UndoAction")->isEnabled());
        // The undo key works without the menu, so it is tried separately: during an exchange it
        // must not change the sheet that is being worked on.
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(sheet->StringGrid2.Cells(1, 1), "5");
        QVERIFY(QApplication::overrideCursor() != nullptr);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

        window->ExchangeFinished();
        // Two starts need two ends: after the first end one exchange is still open, so everything
        // stays locked and the wait cursor remains.
        QVERIFY(!window->menuBar()->isEnabled());
        window->ExchangeFinished();
        QVERIFY(window->menuBar()->isEnabled());
        QVERIFY(ports->isEnabled());
        for (QWidget* control : sheetControls) {
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        }
        QVERIFY(Find<QAction>("UndoAction")->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY2(window->StringGrid1()->HasKeyboard(), "the keyboard is back where it was");

        window->ExchangeFinished();  // one too many changes nothing
        QVERIFY(window->menuBar()->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // While an exchange runs, the panel over the sheet says what it does and how long it
    // may wait; Escape asks the link to cancel, until the next exchange starts.
    void exchange_panel_shows_the_step_and_escape_cancels() {
        auto* panel = Find<QWidget>("ExchangePanel");
        QVERIFY(!panel->isVisible());
        RecordingCommands commands;
        window->SetCommands(&commands);
        window->ExchangeStarted();
        QVERIFY(panel->isVisible());
        LinkStep step;
        step.kind = LinkStep::Kind::SendingCommand;
        // The fields fill the panel's lines: the command is written in hexadecimal as 0xE8, and
        // 3000 ms is shown as 3 s. The step is left cancellable, so the last line offers Esc.
        step.command = 0xE8;
        step.giveUpMs = 3000;
        window->Progress(step);
        QStringList shown;
        // The labels come in the order title, step, waiting time. The at(1) and last() further
        // down rely on that order.
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            shown << label->text();
        }
        QCOMPARE(shown, QStringList({"Обмін зі станцією", "чекаю відповіді на команду 0xE8",
                                     "ще до 3 с · Esc - скасувати"}));

        QVERIFY(!window->CancelAsked());
        QTest::keyClick(window, Qt::Key_Escape);
        // Escape only raises this flag and changes the panel's last line; the exchange stays open
        // until ExchangeFinished() is called.
        QVERIFY(window->CancelAsked());
        QCOMPARE(panel->findChildren<QLabel*>().last()->text(), "ще до 3 с · скасовую...");

        step.kind = LinkStep::Kind::WritingBlockA;
        step.giveUpMs = 0;
        step.cancellable = false;
        window->Progress(step);
        // With no time limit and no command to name, the step line is just the name of the work.
        QCOMPARE(panel->findChildren<QLabel*>().at(1)->text(), "передаю блок A");
        window->ExchangeFinished();
        QVERIFY(!panel->isVisible());

        // Escape between exchanges does nothing; a new job starts uncancelled.
        QTest::keyClick(window, Qt::Key_Escape);
        window->ShowPortChosen();
        Find<QAction>("N2")->trigger();
        // The first exchange was cancelled, and that request must not reach the job started by N2,
        // or it would stop before doing anything.
        QVERIFY(!window->CancelAsked());
        // The recorder is a local that is destroyed before cleanup() deletes the window, so the
        // window must let go of it here.
        window->SetCommands(nullptr);
    }

    // A password of fewer than six digits is refused with a box that says why: nothing is
    // programmed or saved, and the sheet stays as it was.
    void a_short_password_is_refused_data() {
        // The second column is the sentence that ends the message, as the two commands differ in
        // what was left undone.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("consequence");
        QTest::newRow("ПРОГРАМУВАННЯ") << "N1"
                                       << "Станцію не запрограмовано.";
        QTest::newRow("ЗАПИС") << "N4"
                               << "Файл не записано.";
    }

    void a_short_password_is_refused() {
        QFETCH(QString, item);
        QFETCH(QString, consequence);
        RecordingCommands commands;
        window->SetCommands(&commands);
        window->ShowPortChosen();
        QList<MessageBoxShown> shown;
        window->onMessageBox = [&shown](const MessageBoxShown& box) { shown << box; };
        // Six characters but five digits. The message counts 5 and quotes the text without its
        // trailing blank.
        sheet->StringGrid2.SetCells(1, kRowPassword, "12345 ");
        // 9 lies outside the heading's 0..7. Finding it unchanged below proves that the refusal
        // came before the checks, which would have touched the sheet.
        sheet->StringGrid2.SetCells(1, kRowSquelch, "9");  // the checks would wipe it
        Find<QAction>(qPrintable(item))->trigger();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(shown[0].text,
                 "Пароль має складатися з шести цифр, а введено 5: «12345». " + consequence);
        QVERIFY(commands.calls.isEmpty());
        QCOMPARE(sheet->StringGrid2.Cells(1, kRowSquelch), "9");

        sheet->StringGrid2.SetCells(1, kRowPassword, "123456");  // six: as designed
        Find<QAction>(qPrintable(item))->trigger();
        // The same action now goes through, with exactly one command recorded; the box count on
        // the next line shows that no second refusal appeared.
        QCOMPARE(commands.calls, QStringList{item == "N1" ? "Program" : "SaveFile"});
        QCOMPARE(shown.size(), 1);
        window->onMessageBox = nullptr;
        window->SetCommands(nullptr);
    }
};

// Supplies main() with a QApplication and runs the slots. The class with Q_OBJECT is defined in a
// .cpp, so its moc output has to be included below.
QTEST_MAIN(MainFormTest)
#include "mainform_test.moc"

// The window's zoom and what screen readers are told: Ctrl+plus, Ctrl+minus and Ctrl+0
// scale the whole window with no caption cut, the zoom is kept for the next start, and
// Ctrl+0 brings back the design to the pixel; each cell is named by its row, its column
// and its value, and a value the checks would wipe says so.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "UiTestSupport.h"
#include "ui/MainForm.h"
#include "ui/SheetGridView.h"
#include "ui/WindowStyle.h"

using namespace de4;
using namespace de4::test;

namespace {

QImage Picture(QWidget& widget) {
    QApplication::processEvents();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void Zoom(QWidget& window, int key, int times = 1) {
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(&window, static_cast<Qt::Key>(key), Qt::ControlModifier);
    }
}

// The room `widget` has to show in: its size, cut by every parent's rect up to the window,
// and by a sibling to its right drawn over it.
QSize Room(const QWidget& widget) {
    QRect shown = widget.rect();
    for (const QWidget* w = &widget; w->parentWidget() != nullptr && !w->isWindow();
         w = w->parentWidget()) {
        shown = (shown.translated(w->pos()) & w->parentWidget()->rect()).translated(-w->pos());
    }
    const QWidget* parent = widget.parentWidget();
    const QList<QWidget*> siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(&widget)) + 1; i < siblings.size();
         ++i) {
        const QRect over = siblings[i]->geometry().translated(-widget.pos());
        if (siblings[i]->isVisible() && over.intersects(shown) && over.left() > 0) {
            shown.setRight(over.left() - 1);
        }
    }
    return shown.size();
}

// The ink of a line of `text`: its advance across, its glyphs' height.
QSize Ink(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text), metrics.tightBoundingRect(text).height()};
}

// What of the window's captions does not fit where it is shown: a label's text in its
// contents, a box's or a button's indicator and caption, a group's title in its width,
// a grid cell's text in its cell; one line each.
QStringList CutCaptions(const TMainForm& window) {
    QStringList cut;
    const auto check = [&cut](const QWidget& widget, const QString& what, QSize needed,
                              QSize room) {
        if (widget.isVisible() &&
            (needed.width() > room.width() || needed.height() > room.height())) {
            cut << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
                       .arg(widget.objectName(), what)
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(room.width())
                       .arg(room.height());
        }
    };
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        const QMargins margins = label->contentsMargins();
        check(*label, label->text(), Ink(label->font(), label->text()),
              Room(*label).shrunkBy(margins));
    }
    for (const QAbstractButton* button : window.centralWidget()->findChildren<QAbstractButton*>()) {
        const QStyle* style = button->style();
        const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button);
        const int spacing = style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
        QString caption = button->text();
        caption.remove(QLatin1Char('&'));  // the accelerator's mark, underlined, not shown
        const QSize ink = Ink(button->font(), caption);
        check(*button, caption,
              QSize(indicator + spacing + ink.width(), std::max(indicator, ink.height())),
              Room(*button));
    }
    for (const QGroupBox* group : window.findChildren<QGroupBox*>()) {
        check(*group, group->title(), QSize(Ink(group->font(), group->title()).width(), 0),
              group->size());
    }
    for (const SheetGridView* grid : window.findChildren<SheetGridView*>()) {
        if (!grid->isVisible()) {
            continue;
        }
        const QAbstractItemModel* model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int col = 0; col < model->columnCount(); ++col) {
                const QModelIndex index = model->index(row, col);
                const QRect cell = grid->visualRect(index) & grid->viewport()->rect();
                const QString text = index.data().toString().trimmed();
                if (grid->isRowHidden(row) || text.isEmpty()) {
                    continue;
                }
                // The text of a cell starts two pixels in (the delegate's margin).
                check(*grid, text, Ink(grid->font(), text) + QSize(4, 0), cell.size());
            }
        }
    }
    return cut;
}

// The window's width at `percent`: the design's client area scaled, in the frame.
int WidthAt(const QWidget& window, int percent) {
    const QMargins frame = window.windowHandle()->frameMargins();
    return qRound((667 - frame.left() - frame.right()) * percent / 100.0);
}

}  // namespace

class WindowZoomTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir settings;

  private slots:
    void initTestCase() {
        SetUpApplication();
        QVERIFY(settings.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    }

    void cleanup() { UserSettingsFile().remove(QStringLiteral("window/zoom")); }

    // Every caption fits at every zoom above the design's, in either band. (At 100 % the
    // window is the design's own, where "Com1" runs 3 pixels past its button.)
    void no_caption_is_cut_data() {
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("hf");
        QTest::newRow("125 %, УКХ") << 1 << false;
        QTest::newRow("150 %, УКХ") << 2 << false;
        QTest::newRow("150 %, КХ") << 2 << true;
        QTest::newRow("175 %, УКХ") << 3 << false;
        QTest::newRow("200 %, УКХ") << 4 << false;
        QTest::newRow("200 %, КХ") << 4 << true;
    }

    void no_caption_is_cut() {
        QFETCH(int, steps);
        QFETCH(bool, hf);
        TMainForm window;
        QVERIFY(ShowActive(window));
        FillSheet(window.Sheet(), 7);
        if (hf) {
            window.Sheet().SetBand(Band::HF);
        }
        Zoom(window, Qt::Key_Plus, steps);
        QCOMPARE(window.ZoomPercent(), 100 + 25 * steps);
        const QStringList cut = CutCaptions(window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        // The whole window grows: the grids' columns, the fonts, the client area.
        QCOMPARE(window.StringGrid2()->columnWidth(1), qRound(267 * (100 + 25 * steps) / 100.0));
        QCOMPARE(window.font().pixelSize(), qRound(13 * (100 + 25 * steps) / 100.0));
        QCOMPARE(window.width(), WidthAt(window, 100 + 25 * steps));
        // The menus, windows of their own, too.
        const QFont menu = window.findChild<QMenu*>(QStringLiteral("ServiceMenu"))->font();
        QCOMPARE(menu.pointSizeF(),
                 QApplication::font("QMenu").pointSizeF() * (100 + 25 * steps) / 100.0);
    }

    // Ctrl+plus stops at 200 %, Ctrl+minus at 100 %, Ctrl+0 goes back to 100 %; the zoom
    // the window ends at is the one the next window starts at.
    void zoom_is_kept_for_the_next_start() {
        auto window = std::make_unique<TMainForm>();
        QVERIFY(ShowActive(*window));
        Zoom(*window, Qt::Key_Minus);
        QCOMPARE(window->ZoomPercent(), 100);
        Zoom(*window, Qt::Key_Plus, 6);
        QCOMPARE(window->ZoomPercent(), 200);
        Zoom(*window, Qt::Key_Minus, 2);
        QCOMPARE(window->ZoomPercent(), 150);
        window.reset();

        window = std::make_unique<TMainForm>();
        QCOMPARE(window->ZoomPercent(), 150);
        QCOMPARE(window->StringGrid1()->columnWidth(1), qRound(87 * 1.5));
        QCOMPARE(window->StringGrid1()->rowHeight(3), qRound(37 * 1.5) + 1);
        QVERIFY(ShowActive(*window));
        QCOMPARE(window->width(), WidthAt(*window, 150));
        Zoom(*window, Qt::Key_0);
        QCOMPARE(window->ZoomPercent(), 100);
        window.reset();
        QCOMPARE(TMainForm().ZoomPercent(), 100);
    }

    // Back at 100 % from a zoom the window is the design to the pixel, and so is a band
    // chosen while zoomed.
    void ctrl_0_gives_back_the_design() {
        TMainForm designed;
        QVERIFY(ShowActive(designed));
        designed.RadioButton2Click();
        designed.RadioButton1Click();
        const QImage design = Picture(designed);
        const int fontSize = designed.font().pixelSize();

        TMainForm zoomed;
        QVERIFY(ShowActive(zoomed));
        Zoom(zoomed, Qt::Key_Plus, 3);
        zoomed.RadioButton2Click();
        zoomed.RadioButton1Click();
        Zoom(zoomed, Qt::Key_0);
        QCOMPARE(zoomed.font().pixelSize(), fontSize);
        QCOMPARE(zoomed.StringGrid2()->height(), designed.StringGrid2()->height());
        QCOMPARE(Picture(zoomed), design);
    }

    // A cell is read out by its row's title, its column's title and its value; a value
    // the range checks would wipe is described so, with what they allow.
    void cells_are_named_by_row_column_and_value_data() {
        QTest::addColumn<bool>("channels");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("power") << false << 1 << kRowPower << "5"
                               << "РІВЕНЬ ПОТУЖНОСТІ,0..7, ЗНАЧЕННЯ: 5"
                               << "Enter або F2 відкриває редагування, Delete стирає значення";
        QTest::newRow("power out of range") << false << 1 << kRowPower << "9"
                                            << "РІВЕНЬ ПОТУЖНОСТІ,0..7, ЗНАЧЕННЯ: 9"
                                            << "Поза межами, буде стерто: дозволено 0..7";
        QTest::newRow("empty volume")
            << false << 1 << kRowVolume << ""
            << "РІВЕНЬ ГУЧНОСТІ,0..7, ЗНАЧЕННЯ: порожньо"
            << "Enter або F2 відкриває редагування, Delete стирає значення";
        QTest::newRow("channel 2 send")
            << true << 2 << 2 << "152100"
            << "КАНАЛ 2, ЧАСТОТА ПЕРЕДАЧІ: 152100"
            << "Enter або F2 відкриває редагування, Delete стирає значення";
        QTest::newRow("heading") << true << 1 << 0 << "ПРИЙОМУ"
                                 << "ПРИЙОМУ"
                                 << "Заголовок стовпця";
    }

    void cells_are_named_by_row_column_and_value() {
        QFETCH(bool, channels);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, value);
        QFETCH(QString, name);
        QFETCH(QString, description);
        TMainForm window;
        QVERIFY(ShowActive(window));
        SheetGridView* grid = channels ? window.StringGrid1() : window.StringGrid2();
        if (row > 0) {
            grid->GridModel()->Grid().SetCells(col, row, value.toStdString());
        }
        // The same as a screen reader asks it, through the grid's accessible table.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
        QVERIFY(table != nullptr && table->tableInterface() != nullptr);
        QCOMPARE(table->text(QAccessible::Name), grid->accessibleName());
        QAccessibleInterface* cell = table->tableInterface()->cellAt(row, col);
        QVERIFY(cell != nullptr);
        QCOMPARE(cell->text(QAccessible::Name), name);
        QCOMPARE(cell->text(QAccessible::Description), description);
    }

    // The controls whose captions say too little are named in full.
    void controls_have_names_and_descriptions() {
        TMainForm window;
        const auto* send = window.findChild<QAbstractButton*>(QStringLiteral("CheckBox1"));
        QCOMPARE(send->accessibleName(), QStringLiteral("2100 Гц, РЕМ"));
        QCOMPARE(send->accessibleDescription(), QStringLiteral("Передача тонального виклику"));
        const auto* receive = window.findChild<QAbstractButton*>(QStringLiteral("CheckBox8"));
        QCOMPARE(receive->accessibleName(), QStringLiteral("700 Гц, ДНЦ"));
        QCOMPARE(receive->accessibleDescription(), QStringLiteral("Прийом тонального виклику"));
        QCOMPARE(window.StringGrid2()->accessibleName(), QStringLiteral("ПАРАМЕТРИ"));
        QCOMPARE(window.StringGrid1()->accessibleName(), QStringLiteral("Частоти каналів"));
        for (const QWidget* control : window.centralWidget()->findChildren<QWidget*>()) {
            if (control->focusPolicy() != Qt::NoFocus && control->isVisibleTo(&window)) {
                const QAccessibleInterface* shown =
                    QAccessible::queryAccessibleInterface(const_cast<QWidget*>(control));
                QVERIFY2(!shown->text(QAccessible::Name).isEmpty(),
                         qPrintable(control->objectName()));
            }
        }
    }

  private:
    static QSettings UserSettingsFile() {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("de4prog"),
                         QStringLiteral("de4prog"));
    }
};

QTEST_MAIN(WindowZoomTest)
#include "window_zoom_test.moc"

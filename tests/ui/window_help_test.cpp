// Help where it is needed and the window's sizes, offscreen: the tooltips of the sheet's
// abbreviations and settings rows, "Довідка" (F1) opening the manual shipped inside the
// program in either look, the file dialogs' "*.dat" and "*.csv", and the window never
// smaller than designed, kept on the screen, a second one offset and numbered.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolTip>
#include <QtTest>
#include <memory>

#include "UiTestSupport.h"
#include "sheet/ParamSheet.h"
#include "support/WindowStartup.h"
#include "ui/FileDialogs.h"
#include "ui/MainForm.h"
#include "ui/ManualDialog.h"
#include "ui/SheetGridView.h"
#include "ui/SheetTips.h"
#include "ui/WindowInstance.h"

namespace de4 {
namespace {

// The tooltip the grid shows over Cells[col,row] when the mouse rests there.
QString GridTip(SheetGridView* grid, int col, int row) {
    // A tip still on screen from the previous cell would make the last line report that cell's
    // text for this one, so the old tip is hidden and waited out first.
    QToolTip::hideText();  // the last tip goes after a moment
    // The wait goes in steps of 10 ms and gives up after 2000 ms, so a tip that stays up cannot
    // hang the test.
    for (int waited = 0; QToolTip::isVisible() && waited < 2000; waited += 10) {
        QTest::qWait(10);
    }
    // The model takes the row first, while this function and Cells take the column first. The
    // rectangle is in viewport coordinates, which is why the event goes to the viewport and its
    // global position is mapped from there.
    const QRect cell = grid->visualRect(grid->model()->index(row, col));
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    // sendEvent returns only once the event is handled, so the tooltip's state can be read on the
    // next line.
    QApplication::sendEvent(grid->viewport(), &help);
    // An empty string stands for "no tip shown", which the heading check below relies on.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

// Each test builds the windows, dialogs or folders it needs, and the class keeps no fields between
// them. A slot ending in _data fills the table for the slot of the same name, which then runs once
// per row and fetches the columns by name and type.
class WindowHelpTest : public QObject {
    Q_OBJECT

  private slots:
    // --- tooltips --------------------------------------------------------------------

    void settings_rows_say_unit_range_and_abbreviation_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("says");
        QTest::newRow("ПШ") << kRowSquelch
                            << QStringList{"ПШ — подавлювач шуму.", "Без одиниць.", "Межі: 0..7."};
        QTest::newRow("power") << kRowPower << QStringList{"Без одиниць.", "Межі: 0..7."};
        QTest::newRow("ОК, meaning unknown: only what the title says")
            << kRowOkNumber << QStringList{"ОК: 0 — без ОК.", "Межі: 0..6."};
        QTest::newRow("ПРМ") << kRowRxTime
                             << QStringList{"ПРМ — приймання.", "секунди (с)", "Межі: 1..19.",
                                            "Перевірка пропускає й 0."};
        QTest::newRow("transmit limit") << kRowTxLimit << QStringList{"секунди", "Межі: 1..127."};
        QTest::newRow("ПРД") << kRowTxCall
                             << QStringList{"ПРД — передавання", "секунди", "Межі: 1..15."};
        QTest::newRow("channels, VHF only")
            << kRowChannelCount << QStringList{"Межі: 1..170.", "Лише для УКХ"};
        QTest::newRow("password") << kRowPassword << QStringList{"Шість цифр"};
    }
    void settings_rows_say_unit_range_and_abbreviation() {
        QFETCH(int, row);
        QFETCH(QStringList, says);
        const QString tip = SettingsRowTip(row);
        // A row lists only fragments the tip must contain, so other wording in the tip may change
        // freely. The whole tip is printed on failure.
        for (const QString& part : says) {
            QVERIFY2(tip.contains(part), qPrintable(tip));
        }
        // The range the tip gives is the checks' upper limit.
        if (row <= kRowChannelCount) {
            // The dots on both sides pin the whole number: a limit of 7 looks for "..7.", which
            // "..70." would not satisfy. The password row comes after the last one compared here,
            // as its tip speaks of six digits and not of a range.
            QVERIFY(tip.contains(QStringLiteral("..%1.").arg(kSettingsUpperLimit[row])));
        }
    }

    void tone_labels_and_grid_rows_show_their_tips() {
        TMainForm window;
        window.show();
        const QStringList labels = {"РЕМ", "ДСП", "ЛОК", "ДНЦ"};
        const QStringList tones = {"2100", "1400", "1000", "700"};
        for (int box = 1; box <= 8; ++box) {
            // The labels are numbered one above their boxes: boxes 1 to 8 have Label2 to Label9.
            auto* label = window.findChild<QLabel*>(QStringLiteral("Label%1").arg(box + 1));
            QVERIFY(label != nullptr);
            const QString tip = label->toolTip();
            QCOMPARE(tip, ToneLabelTip(box));
            // The four names and tones repeat for the second half. Box 6 gives (6 - 1) % 4 = 1, so
            // its label Label7 must start with "ДСП" and 1400.
            QVERIFY2(tip.startsWith(labels[(box - 1) % 4] + QStringLiteral(": тональний виклик ") +
                                    tones[(box - 1) % 4] + QStringLiteral(" Гц")),
                     qPrintable(tip));
            // Boxes 1 to 4 are the transmit half, 5 to 8 the receive half.
            QVERIFY(tip.contains(box <= 4 ? QStringLiteral("передача") : QStringLiteral("прийом")));
        }
        SheetGridView* settings = window.StringGrid2();
        // Row 0 holds the headings and is checked on its own below. The title cell and the value
        // cell of a row must give the same tip.
        for (int row = 1; row <= kRowPassword; ++row) {
            QCOMPARE(GridTip(settings, 0, row), SettingsRowTip(row));
            QCOMPARE(GridTip(settings, 1, row), SettingsRowTip(row));
        }
        // A value the checks will wipe: their hint, not the row's.
        window.Sheet().StringGrid2.SetCells(1, kRowPower, "9");
        // The same cell gave the row's tip in the loop above. The 9 is put straight into the
        // sheet, beyond the limit of 7, and that alone changes the answer.
        QCOMPARE(GridTip(settings, 1, kRowPower),
                 QStringLiteral("Поза межами, буде стерто: дозволено 0..7"));
        QCOMPARE(GridTip(settings, 0, 0), QString());  // the headings have none
    }

    // --- the manual ------------------------------------------------------------------

    void f1_opens_the_manual_in_either_look_data() {
        QTest::addColumn<int>("look");
        QTest::newRow("full") << int(WindowLook::Full);
        QTest::newRow("classic") << int(WindowLook::Classic);
    }
    void f1_opens_the_manual_in_either_look() {
        QFETCH(int, look);
        TMainForm window(nullptr, nullptr, WindowLook(look));
        // Qt matches shortcuts against the active window, so the form must be active, not just
        // visible, before F1 is sent.
        QVERIFY(test::ShowActive(window));
        QTest::keyClick(&window, Qt::Key_F1);
        auto* manual = window.findChild<ManualDialog*>();
        QVERIFY(manual != nullptr);
        QTRY_VERIFY(manual->isVisible());
        QTextBrowser* browser = manual->Browser();
        // In the window's language, with its pictures.
        QCOMPARE(browser->source(), QUrl("qrc:/manual/manual.uk.md"));
        QVERIFY2(browser->toPlainText().startsWith(QStringLiteral("de4prog: вікно програматора")),
                 qPrintable(browser->toPlainText().left(80)));
        // The relative name is resolved against the page being shown, so this also proves that the
        // picture lies beside the manual in the resources.
        QVERIFY(!browser->loadResource(QTextDocument::ImageResource, QUrl("window-ports.png"))
                     .isNull());
        // Its link leads on to the whole manual, also inside the program.
        emit browser->anchorClicked(QUrl("manual.md"));
        QCOMPARE(browser->source(), QUrl("qrc:/manual/manual.md"));
        QVERIFY(browser->toPlainText().startsWith(QStringLiteral("de4prog: the user's manual")));
        QVERIFY(!browser->loadResource(QTextDocument::ImageResource, QUrl("window.png")).isNull());
        // F1 again raises the same one.
        manual->hide();
        // The dialog was only hidden, so it is still a child of the window. A key press that built
        // a new dialog would make the count below 2.
        QTest::keyClick(&window, Qt::Key_F1);
        QCOMPARE(window.findChildren<ManualDialog*>().size(), 1);
        QTRY_VERIFY(manual->isVisible());
        // The menu is tested for null before its actions are read, so a look without that menu
        // gives false here and does not crash. F1 has to work in both looks, but only the full one
        // lists the command.
        const bool inServiceMenu =
            window.findChild<QMenu*>(QStringLiteral("ServiceMenu")) != nullptr &&
            window.findChild<QMenu*>(QStringLiteral("ServiceMenu"))
                ->actions()
                .contains(window.findChild<QAction*>(QStringLiteral("HelpAction")));
        QCOMPARE(inServiceMenu, WindowLook(look) == WindowLook::Full);
    }

    void manual_in_the_windows_language_when_there_is_one() {
        QCOMPARE(ManualSource(QStringLiteral("uk")), QUrl("qrc:/manual/manual.uk.md"));
        // A language without a manual of its own, or no language at all, falls back to manual.md.
        QCOMPARE(ManualSource(QStringLiteral("xx")), QUrl("qrc:/manual/manual.md"));
        QCOMPARE(ManualSource(QString()), QUrl("qrc:/manual/manual.md"));
    }

    // --- the file dialogs ------------------------------------------------------------

    void file_dialogs_offer_dat_then_csv_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("csv");        // the second filter chosen
        QTest::addColumn<QString>("chosen");  // the file name the dialog hands back
        QTest::newRow("save, *.dat") << true << false << "plan.dat";
        QTest::newRow("save, *.csv: its suffix") << true << true << "plan.csv";
        QTest::newRow("open, *.csv") << false << true << "plan.csv";
    }
    void file_dialogs_offer_dat_then_csv() {
        QFETCH(bool, save);
        QFETCH(bool, csv);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        // The "open" row needs a file to choose, and an empty one will do. The temporary QFile
        // closes it at the end of the statement.
        QFile(dir.filePath("plan.csv")).open(QIODevice::WriteOnly);
        QWidget parent;
        QtFileDialogs dialogs(&parent);
        dialogs.FileUsed(dir.filePath("x.dat"));  // opens in that folder
        QStringList filters;
        // The handler is set up before the dialog is asked for, because the Ask call further down
        // does not return until the dialog is closed.
        test::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            filters = dialog->nameFilters();
            if (csv) {
                // As the user picks it: Down on the list of filters.
                auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                QVERIFY(types != nullptr);
                types->setFocus();
                QTest::keyClick(types, Qt::Key_Down);
            }
            // The name is typed without a suffix, so the one in the result can only come from the
            // chosen filter: "plan" becomes plan.dat, or plan.csv after Down.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("plan");
            // QFileDialog::accept() is protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const std::optional<QString> name = save ? dialogs.AskSaveName() : dialogs.AskOpenName();
        QCOMPARE(filters, (QStringList{"*.dat", "*.csv"}));
        QVERIFY(name.has_value());
        QCOMPARE(QFileInfo(*name).fileName(), chosen);
    }

    // --- sizes and screens -----------------------------------------------------------

    void window_is_never_smaller_than_designed_and_stays_laid_out() {
        TMainForm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The size is taken only once the window is exposed, and every later check is measured
        // against it.
        const QSize designed = window.size();
        QCOMPARE(window.minimumSize(), designed);
        auto* ports = window.findChild<QWidget*>(QStringLiteral("GroupBox2"));
        const QRect portsPlace = ports->geometry();
        const QRect gridPlace = window.StringGrid2()->geometry();
        window.resize(designed + QSize(300, 200));
        QCOMPARE(ports->geometry(), portsPlace);
        QCOMPARE(window.StringGrid2()->geometry(), gridPlace);
        // What lies beyond the design is the form's colour.
        const QImage picture = window.grab().toImage();
        // Five pixels in from the far corner lies well within the 300 by 200 added above. The
        // picture's own size is used because a grab may have more pixels than the window has
        // units.
        QCOMPARE(picture.pixelColor(picture.width() - 5, picture.height() - 5),
                 window.palette().color(QPalette::Window));
        // Qt holds a resize to the minimum size, so asking for 100 less each way must leave the
        // designed size.
        window.resize(designed - QSize(100, 100));
        QCOMPARE(window.size(), designed);
    }

    void frame_is_kept_on_the_screen_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("fits where designed")
            << QRect(67, 43, 667, 477) << QRect(0, 0, 1024, 768) << QRect(67, 43, 667, 477);
        // The frame moves just enough for its far edges to meet the screen's: 700 - 667 = 33 and
        // 500 - 477 = 23.
        QTest::newRow("at scale 2 on a small screen: moved in")
            << QRect(67, 43, 667, 477) << QRect(0, 0, 700, 500) << QRect(33, 23, 667, 477);
        // Neither 667 by 477 side fits into 640 by 400. The size is kept and the top left corner
        // wins, so the frame runs over on the right and at the bottom.
        QTest::newRow("larger than the screen: its corner at the screen's")
            << QRect(67, 43, 667, 477) << QRect(0, 20, 640, 400) << QRect(0, 20, 667, 477);
        // Only x has to move, from 67 to the screen's left edge at 1024. The y of 43 stays, as 43
        // + 477 = 520 is within 600.
        QTest::newRow("a second screen to the right")
            << QRect(67, 43, 667, 477) << QRect(1024, 0, 800, 600) << QRect(1024, 43, 667, 477);
    }
    void frame_is_kept_on_the_screen() {
        QFETCH(QRect, frame);
        QFETCH(QRect, screen);
        QFETCH(QRect, placed);
        QCOMPARE(OnScreen(frame, screen), placed);
    }

    void second_window_is_numbered_and_offset() {
        QTemporaryDir runtime;
        int numbers[3] = {};
        {
            // Both instances must be alive together, since a number is free again once its holder
            // is destroyed. The inner block ends them before the third is made, which therefore
            // gets 1 again.
            const WindowInstance first(runtime.path());
            const auto second = std::make_unique<WindowInstance>(runtime.path());
            numbers[0] = first.Number();
            numbers[1] = second->Number();
        }
        numbers[2] = WindowInstance(runtime.path()).Number();  // both have ended
        QCOMPARE(numbers[0], 1);
        QCOMPARE(numbers[1], 2);
        QCOMPARE(numbers[2], 1);

        TMainForm first;
        TMainForm second;
        // The number is set before the window is shown, and both its title and its place are then
        // checked against the first window's.
        second.SetInstance(2);
        first.show();
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        QCOMPARE(first.windowTitle(), TMainForm::Caption());
        QCOMPARE(second.windowTitle(), TMainForm::Caption() + QStringLiteral(" — вікно 2"));
        QCOMPARE(second.pos(), first.pos() + QPoint(24, 24));
    }
};

}  // namespace de4

// main stands outside de4, so its names are qualified. The moc include after it is needed because
// a Q_OBJECT class is defined in this source file and not in a header.
int main(int argc, char* argv[]) {
    return de4::test::RunWindowTests<de4::WindowHelpTest>(argc, argv);
}

#include "window_help_test.moc"

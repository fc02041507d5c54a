// What the window shows of where the mouse and the keyboard are, in its own style: the
// menu command under the mouse and the keyboard's current command, accelerators while Alt
// is held, the focus frame of the port and band buttons, and the panels' bevels. Checked
// on rendered pictures of the window.
#include <QGroupBox>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QtTest>

#include "UiTestSupport.h"
#include "ui/AboutForm.h"
#include "ui/BevelPanel.h"
#include "ui/MainForm.h"
#include "ui/WindowStyle.h"

using namespace de4;
using namespace de4::test;

namespace {

// The pixels of `image` inside `area` that differ from `other`.
int Differing(const QImage& image, const QImage& other, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixel(x, y) != other.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

// A real mouse move over the window, as the window system delivers it.
void MoveMouse(QWidget* over, QPoint at) {
    QWidget* window = over->window();
    QTest::mouseMove(window->windowHandle(), over->mapTo(window, at));
}

QImage Picture(QWidget* widget) {
    QApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class WindowLookTest : public QObject {
    Q_OBJECT

  private:
    TMainForm* window = nullptr;

    QMenuBar* Menu() const { return window->menuBar(); }
    QAction* Item(const char* name) const {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }

  private slots:
    void initTestCase() { SetUpApplication(); }

    void init() {
        window = new TMainForm;
        QVERIFY(ShowActive(*window));
        MoveMouse(window, QPoint(400, 300));  // away from the menu
    }

    void cleanup() { delete window; }

    // A command is highlighted by the mouse or the keyboard: the picture of the menu bar
    // differs from the idle one at that command's place, and nowhere else.
    void menu_highlights_the_current_command_data() {
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<bool>("portChosen");
        QTest::addColumn<QString>("command");
        QTest::newRow("mouse over ЗАПИС") << true << false << "N4";
        QTest::newRow("mouse over ВИХІД, port chosen") << true << true << "N5";
        QTest::newRow("Alt: the first command") << false << false << "N3";
        QTest::newRow("Alt, Right: the second") << false << false << "N4";
        QTest::newRow("Alt, Right, Right, port chosen") << false << true << "N3";
    }

    void menu_highlights_the_current_command() {
        QFETCH(bool, byMouse);
        QFETCH(bool, portChosen);
        QFETCH(QString, command);
        if (portChosen) {
            window->ShowPortChosen();
        }
        const QImage idle = Picture(Menu());
        QAction* item = window->findChild<QAction*>(command);
        const QRect place = Menu()->actionGeometry(item);
        QVERIFY(!place.isEmpty());

        if (byMouse) {
            MoveMouse(Menu(), place.center());
        } else {
            QTest::keyClick(window, Qt::Key_Alt);
            const auto rights = QString(QTest::currentDataTag()).count(QStringLiteral("Right"));
            for (qsizetype i = 0; i < rights; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            }
        }
        QTRY_COMPARE(Menu()->activeAction(), item);
        const QImage shown = Picture(Menu());
        QCOMPARE(shown.size(), idle.size());

        // Most of the command's cell takes the highlight colour; nothing else changes.
        const int changed = Differing(shown, idle, place);
        QVERIFY2(changed > place.width() * place.height() / 2,
                 qPrintable(QStringLiteral("%1 of %2 pixels changed")
                                .arg(changed)
                                .arg(place.width() * place.height())));
        const QColor highlight = Menu()->palette().color(QPalette::Highlight);
        QCOMPARE(QColor(shown.pixel(place.left() + 1, place.top() + 1)), highlight);
        QImage outside = shown;
        QPainter(&outside).fillRect(place, Qt::black);
        QImage idleOutside = idle;
        QPainter(&idleOutside).fillRect(place, Qt::black);
        QCOMPARE(Differing(outside, idleOutside, outside.rect()), 0);

        // The mouse leaving, or Escape, takes the highlight away again.
        if (byMouse) {
            MoveMouse(window, QPoint(400, 300));
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QTRY_VERIFY(Menu()->activeAction() == nullptr);
        QCOMPARE(Differing(Picture(Menu()), idle, idle.rect()), 0);
    }

    // Enter on the keyboard's current command runs it.
    void keyboard_runs_the_current_command() {
        bool ran = false;
        connect(Item("N4"), &QAction::triggered, this, [&ran] { ran = true; });
        QTest::keyClick(window, Qt::Key_Alt);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTRY_COMPARE(Menu()->activeAction(), Item("N4"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(ran);
    }

    // "Com&1" shows its underlined 1 while Alt is held down, and not otherwise.
    void accelerators_are_underlined_while_alt_is_held() {
        auto* com1 = window->findChild<QRadioButton*>("com1");
        window->StringGrid2()->setFocus();  // no focus frame on the button, before or after
        const QImage idle = Picture(com1);
        QTest::keyPress(window, Qt::Key_Alt);
        const QImage held = Picture(com1);
        QTest::keyRelease(window, Qt::Key_Alt, Qt::AltModifier);
        const QImage released = Picture(com1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // leave the menu

        QVERIFY2(Differing(held, idle, idle.rect()) > 0, "no underline while Alt is held");
        // Only under the caption's last character: the bottom rows of the button.
        QCOMPARE(Differing(held, idle, QRect(0, 0, idle.width(), idle.height() / 2)), 0);
        QCOMPARE(Differing(released, idle, idle.rect()), 0);
    }

    // The focus frame of a port or band button shows on its group's background: a button
    // with the focus differs from one without it, along a frame round its caption, in a
    // colour far from the background's.
    void focus_frame_of_the_choice_buttons_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("com1 on the teal group") << "com1";
        QTest::newRow("com2 on the teal group") << "com2";
        QTest::newRow("УКХ") << "RadioButton1";
        QTest::newRow("КХ") << "RadioButton2";
    }

    void focus_frame_of_the_choice_buttons() {
        QFETCH(QString, button);
        auto* target = window->findChild<QRadioButton*>(button);
        window->StringGrid2()->setFocus();
        const QImage without = Picture(target);
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        const QImage with = Picture(target);

        const QColor background = target->parentWidget()->palette().color(QPalette::Window);
        int visible = 0;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x) {
                const QColor now(with.pixel(x, y));
                if (now == QColor(without.pixel(x, y))) {
                    continue;
                }
                const int contrast = std::abs(qGray(now.rgb()) - qGray(background.rgb()));
                visible += contrast >= 64 ? 1 : 0;
            }
        }
        QVERIFY2(visible >= 20,
                 qPrintable(QStringLiteral("%1 frame pixels stand out").arg(visible)));
    }

    // The About box's panel: a lowered outer and a raised inner bevel, one pixel each,
    // then the panel's face.
    void bevels_are_one_pixel_wide() {
        TAboutForm about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto* panel = about.findChild<BevelPanel*>("Panel1");
        QVERIFY(panel != nullptr);
        const QImage image = Picture(panel);
        const QPalette pal = panel->palette();
        const int midY = image.height() / 2;
        const int midX = image.width() / 2;
        // Left and top edges: outer lowered = dark, inner raised = light.
        QCOMPARE(image.pixel(0, midY), pal.color(QPalette::Dark).rgb());
        QCOMPARE(image.pixel(1, midY), pal.color(QPalette::Light).rgb());
        QCOMPARE(image.pixel(2, midY), pal.color(QPalette::Window).rgb());
        QCOMPARE(image.pixel(midX, 0), pal.color(QPalette::Dark).rgb());
        QCOMPARE(image.pixel(midX, 1), pal.color(QPalette::Light).rgb());
        QCOMPARE(image.pixel(midX, 2), pal.color(QPalette::Window).rgb());
        // Right and bottom edges the other way round.
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        QCOMPARE(image.pixel(right, midY), pal.color(QPalette::Light).rgb());
        QCOMPARE(image.pixel(right - 1, midY), pal.color(QPalette::Dark).rgb());
        QCOMPARE(image.pixel(right - 2, midY), pal.color(QPalette::Window).rgb());
        QCOMPARE(image.pixel(midX, bottom), pal.color(QPalette::Light).rgb());
        QCOMPARE(image.pixel(midX, bottom - 1), pal.color(QPalette::Dark).rgb());
        QCOMPARE(image.pixel(midX, bottom - 2), pal.color(QPalette::Window).rgb());
    }
};

QTEST_MAIN(WindowLookTest)
#include "window_look_test.moc"

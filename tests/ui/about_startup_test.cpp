// The About box (modal, its texts, OK), and the program's start and end: the main window
// first with its headings written, the About box hidden, exit code 0.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "UiTestSupport.h"
#include "ui/AboutForm.h"
#include "ui/MainForm.h"
#include "ui/Startup.h"

using namespace de4;
using namespace de4::test;

namespace {

struct AboutSeen {
    TAboutForm* box = nullptr;
    bool modal = false;
    QString title, product, version;
    QSize client;
    bool fixed = false;
    bool okHasFocus = false;
    bool okBold = false;
    bool icon = false;
    bool centred = false;
};

// Looks at the open About box and closes it with OK.
void LookAndClose(AboutSeen& seen) {
    WhenModal([&seen](QWidget* modal) {
        seen.box = qobject_cast<TAboutForm*>(modal);
        if (seen.box == nullptr) {
            modal->close();
            return;
        }
        auto* ok = modal->findChild<QPushButton*>("OKButton");
        seen.modal = seen.box->isModal();
        seen.title = modal->windowTitle();
        seen.product = modal->findChild<QLabel*>("ProductName")->text();
        seen.version = modal->findChild<QLabel*>("Version")->text();
        seen.client = modal->size();
        seen.fixed = modal->minimumSize() == modal->maximumSize();
        seen.okHasFocus = QApplication::focusWidget() == ok;
        seen.okBold = ok->font().bold();
        const QLabel* icon = modal->findChild<QLabel*>("ProgramIcon");
        seen.icon = !icon->pixmap().isNull() && icon->hasScaledContents();
        const QRect screen = modal->screen()->availableGeometry();
        seen.centred = (modal->frameGeometry().center() - screen.center()).manhattanLength() <= 2;
        QTest::mouseClick(ok, Qt::LeftButton);
    });
}

}  // namespace

class AboutStartupTest : public QObject {
    Q_OBJECT

  private slots:
    void about_box_is_modal_shows_its_texts_and_closes_with_ok() {
        TMainForm window;
        QVERIFY(ShowActive(window));

        AboutSeen first;
        LookAndClose(first);
        window.N6Click();  // returns once OK has closed the box
        QVERIFY(first.box != nullptr);
        QVERIFY(first.modal);
        QCOMPARE(first.title, "");
        QCOMPARE(first.product, " ПРОГРАМА ПРОГРАМУВАННЯ");
        QCOMPARE(first.version, "Версія 1");
        QCOMPARE(first.client, QSize(298, 213));
        QVERIFY(first.fixed);
        QVERIFY(first.okHasFocus);
        QVERIFY(first.okBold);
        QVERIFY(first.icon);
        QVERIFY(first.centred);
        QVERIFY(!first.box->isVisible());

        // Created once, shown again.
        AboutSeen second;
        LookAndClose(second);
        window.N6Click();
        QCOMPARE(second.box, first.box);
        QVERIFY(second.okHasFocus);
    }

    void start_up_order_and_exit_code() {
        QString title, heading;
        bool aboutHidden = false, aboutGiven = false, isMainWindow = false;
        QTimer::singleShot(0, [&] {
            TMainForm* main = nullptr;
            TAboutForm* about = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                main = main ? main : qobject_cast<TMainForm*>(w);
                about = about ? about : qobject_cast<TAboutForm*>(w);
            }
            if (main == nullptr) {
                QApplication::exit(1);
                return;
            }
            isMainWindow = main->isVisible() && main->parentWidget() == nullptr;
            title = main->windowTitle();
            heading = main->StringGrid2()->model()->index(0, 1).data().toString();
            aboutHidden = about != nullptr && !about->isVisible();
            aboutGiven = about != nullptr && main->AboutForm() == about;
            main->N5Click();  // closing the main window ends the message loop
        });
        QCOMPARE(RunDe4prog(*qApp), 0);
        QVERIFY(isMainWindow);
        QCOMPARE(title, "ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)");
        QCOMPARE(heading, "ЗНАЧЕННЯ");  // FormCreate ran while the window was built
        QVERIFY(aboutHidden);
        QVERIFY(aboutGiven);
    }
};

QTEST_MAIN(AboutStartupTest)
#include "about_startup_test.moc"

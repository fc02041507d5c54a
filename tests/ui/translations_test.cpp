// Qt's own texts in the window are Ukrainian whatever the user's locale: the file
// dialogs, the OK of the information box, and the serial error Qt reports in it, through
// the real start-up; the save dialog as well; a second install adds nothing.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTranslator>
#include <QtTest>

#include "UiTestSupport.h"
#include "support/WindowStartup.h"
#include "ui/FileDialogs.h"
#include "ui/MainForm.h"
#include "ui/Translations.h"

using namespace de4;
using namespace de4::test;

namespace {

struct DialogSeen {
    QString accept, reject, lookIn;
};

// Reads the open file dialog's buttons and "look in" label, then cancels it.
void LookAtFileDialog(DialogSeen& seen) {
    WhenModal([&seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        for (QAbstractButton* b : buttons->buttons()) {
            const auto role = buttons->buttonRole(b);
            (role == QDialogButtonBox::AcceptRole ? seen.accept : seen.reject) = b->text();
        }
        seen.lookIn = dialog->findChild<QLabel*>("lookInLabel")->text();
        dialog->reject();
    });
}

int OurTranslators() {
    int count = 0;
    for (const QTranslator* t : qApp->findChildren<QTranslator*>()) {
        count += t->objectName().startsWith("de4-translation-") ? 1 : 0;
    }
    return count;
}

}  // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // An English-speaking user; nothing installed yet, so Qt speaks English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    }

    void start_up_makes_dialogs_boxes_and_port_errors_ukrainian() {
        DialogSeen open;
        QString okText, boxText;
        QVERIFY(RunWithWindow({"/nonexistent/ttyUSB9", ""}, [&](TMainForm& main) {
            LookAtFileDialog(open);
            main.findChild<QAction*>("N3")->trigger();  // "ЧИТАННЯ"
            // "Com1" on a device that is not there: the information box with Qt's error.
            WhenMessageBox([&](QMessageBox* box) {
                okText = box->button(QMessageBox::Ok)->text();
                boxText = box->text();
                box->close();
            });
            main.findChild<QRadioButton*>("com1")->click();
        }));
        QCOMPARE(open.accept, "&Відкрити");
        QCOMPARE(open.reject, "Скасувати");
        QCOMPARE(open.lookIn, "Перегляд в:");
        // Qt's Ukrainian catalogue writes the OK button as "OK"; the box's other texts
        // show that the catalogue is the one in use.
        QCOMPARE(okText, "OK");
        QVERIFY2(boxText.contains("Файл чи тека не існують"), qPrintable(boxText));
        QVERIFY2(!boxText.contains("No such file"), qPrintable(boxText));
    }

    void save_dialog_and_message_box_buttons_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("expected");
        QTest::newRow("save dialog's accept") << "save"
                                              << "&Зберегти";
        QTest::newRow("save dialog's cancel") << "save-cancel"
                                              << "Скасувати";
        QTest::newRow("message box's Close") << "close"
                                             << "Закрити";
    }

    void save_dialog_and_message_box_buttons() {
        QFETCH(QString, which);
        QFETCH(QString, expected);
        QVERIFY(InstallQtTranslations());
        QString seen;
        if (which.startsWith("save")) {
            DialogSeen save;
            LookAtFileDialog(save);
            QtFileDialogs dialogs(nullptr);
            QVERIFY(!dialogs.AskSaveName().has_value());
            seen = which == "save" ? save.accept : save.reject;
        } else {
            QMessageBox box(QMessageBox::Information, "Information", "text", QMessageBox::Close);
            seen = box.button(QMessageBox::Close)->text();
        }
        QCOMPARE(seen, expected);
    }

    void a_second_install_adds_nothing() {
        QVERIFY(InstallQtTranslations());
        const int installed = OurTranslators();
        QCOMPARE(installed, 2);  // qtbase and qtserialport
        QVERIFY(InstallQtTranslations());
        QCOMPARE(OurTranslators(), installed);
    }
};

int main(int argc, char* argv[]) {
    return RunWindowTests<TranslationsTest>(argc, argv);
}
#include "translations_test.moc"

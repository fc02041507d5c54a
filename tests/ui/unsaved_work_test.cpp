// Work in the window is never thrown away unasked: every kind of change to the sheet is
// undone and redone by the keys (one step each, a load as a whole), the title names the
// sheet's file and marks a change, and unsaved changes are asked about before a load, a
// read-out or the exit replaces them.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "UiTestSupport.h"
#include "commands/Commands.h"
#include "files/ParamFile.h"
#include "platform/System.h"
#include "support/WindowStartup.h"
#include "ui/MainForm.h"
#include "ui/SheetHistory.h"
#include "ui/Startup.h"
#include "ui/UserSettings.h"
#include "ui/WindowCommands.h"

using namespace de4;
using namespace de4::test;

namespace {

const QString kTitle = QStringLiteral("ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)");

void Undo(QWidget* window) {
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
}

}  // namespace

class UnsavedWorkTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir* dir = nullptr;
    ParamSheet* sheet = nullptr;
    TMainForm* window = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    WindowCommands* commands = nullptr;
    QStringList boxes;
    QStringList choices;  // the questions asked before changes would be lost
    QMessageBox::StandardButton choice = QMessageBox::Discard;

    QString Path(const QString& name) const { return dir->filePath(name); }
    template <typename T>
    T* Find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    void Load(const QString& path) {
        dialogs->openNames.push_back(path);
        Find<QAction>("N3")->trigger();
    }
    void Save(const QString& path) {
        dialogs->saveNames.push_back(path);
        Find<QAction>("N4")->trigger();
    }
    // A file holding the sheet filled from `seed` on `band`, saved by a window of its own.
    QString FileOf(int seed, Band band, const QString& name) {
        ParamSheet filled;
        filled.FormCreate();
        FillSheet(filled, seed);
        filled.SetBand(band);
        std::unique_ptr<FileAccess> files = MakeSystemFileAccess();
        const QString path = Path(name);
        static_cast<void>(SaveRecord(*files, path.toStdString(), RecordFromSheet(filled)));
        return path;
    }

    // What a change needs before it: a value for the checks to wipe.
    void Prepare(const QString& kind) {
        if (kind.startsWith("checks' wipe")) {
            ClickCell(window->StringGrid2(), 1, kRowSquelch);
            Type("9");
        }
        if (kind == "checks' wipe") {
            Press(Qt::Key_Return);
            QTRY_VERIFY(!window->StringGrid2()->IsEditing());
        }
    }

    // One kind of change, made as the user makes it.
    void Change(const QString& kind) {
        if (kind == "typing") {
            ClickCell(window->StringGrid1(), 1, 3);
            Type("153125");
            Press(Qt::Key_Return);
        } else if (kind == "checks' wipe") {
            ClickCell(window->StringGrid2(), 1, kRowPower);
        } else if (kind == "checks' wipe under its editor") {
            Press(Qt::Key_Down);  // the editor open on the 9 closes after the check
        } else if (kind == "Delete") {
            ClickCell(window->StringGrid2(), 1, kRowTxLimit);
            Press(Qt::Key_Delete);
        } else if (kind == "band") {
            QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
        } else if (kind == "tone box") {
            QTest::mouseClick(Find<QCheckBox>("CheckBox6"), Qt::LeftButton);
        } else if (kind == "load") {
            Load(FileOf(40, Band::HF, "other.dat"));
        }
    }

  private slots:
    void init() {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        sheet = new ParamSheet;
        window = new TMainForm(sheet);
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        commands = new WindowCommands(*window, MakeSystemCommPort(), MakeSystemFileAccess(),
                                      std::move(scripted));
        window->SetCommands(commands);
        choices.clear();
        choice = QMessageBox::Discard;
        window->onChoice = [this](const MessageBoxShown& box) {
            choices << box.text;
            return choice;
        };
        boxes.clear();
        window->onMessageBox = [this](const MessageBoxShown& box) { boxes << box.text; };
        QVERIFY(ShowActive(*window));
    }

    void cleanup() {
        window->SetCommands(nullptr);
        delete commands;
        delete window;
        delete sheet;
        delete dir;
    }

    // Each kind of change is one step: Ctrl+Z gives the whole sheet back as it was before
    // it, Ctrl+Shift+Z and Ctrl+Y as it was after; the title follows.
    void every_change_is_undone_and_redone_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"typing", "checks' wipe", "checks' wipe under its editor",
                                 "Delete", "band", "tone box", "load"}) {
            QTest::newRow(kind) << kind;
        }
    }

    void every_change_is_undone_and_redone() {
        QFETCH(QString, kind);
        Load(FileOf(7, Band::VHF, "start.dat"));
        QCOMPARE(window->windowTitle(), "start.dat — " + kTitle);
        Prepare(kind);
        const QStringList before = SheetTexts(*sheet);
        const QString titleBefore = window->windowTitle();
        const int steps = window->History().Stack().count();
        Change(kind);
        QTRY_VERIFY(!window->StringGrid2()->IsEditing());
        const QStringList after = SheetTexts(*sheet);
        QVERIFY2(after != before, "the change changed the sheet");
        QCOMPARE(window->History().Stack().count(), steps + 1);
        const QString titleAfter = window->windowTitle();
        QVERIFY2(titleAfter.contains('*') || kind == "load", qPrintable(titleAfter));

        Undo(window);
        QCOMPARE(SheetTexts(*sheet), before);
        QCOMPARE(window->windowTitle(), titleBefore);
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(SheetTexts(*sheet), after);
        QCOMPARE(window->windowTitle(), titleAfter);
        Undo(window);
        QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(SheetTexts(*sheet), after);
        // The band's layout follows the band it gives back.
        Undo(window);
        QCOMPARE(window->StringGrid1()->isVisible(), sheet->ChosenBand() == Band::VHF);
    }

    // "Скасувати" and "Повторити" of "СЕРВІС" do what the keys do, and are off when there
    // is nothing to undo or redo.
    void service_menu_undoes_and_redoes() {
        QAction* undo = Find<QAction>("UndoAction");
        QAction* redo = Find<QAction>("RedoAction");
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        ClickCell(window->StringGrid2(), 1, kRowVolume);
        Type("4");
        Press(Qt::Key_Return);
        QTRY_VERIFY(!window->StringGrid2()->IsEditing());
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->toolTip(), "Скасувати: введення");
        undo->trigger();
        QCOMPARE(sheet->StringGrid2.Cells(1, kRowVolume), "");
        QVERIFY(!undo->isEnabled());
        QVERIFY(redo->isEnabled());
        redo->trigger();
        QCOMPARE(sheet->StringGrid2.Cells(1, kRowVolume), "4");
    }

    // The title: the file the sheet came from, "*" once it has changed since it was loaded
    // or saved, and a saved sheet under its new name.
    void title_names_the_file_and_marks_a_change() {
        QCOMPARE(window->windowTitle(), kTitle);
        sheet->StringGrid2.SetCells(1, kRowPower, "3");
        QCOMPARE(window->windowTitle(), kTitle + "*");
        Save(Path("first.dat"));
        QCOMPARE(window->windowTitle(), "first.dat — " + kTitle);
        sheet->StringGrid2.SetCells(1, kRowPower, "4");
        QCOMPARE(window->windowTitle(), "first.dat* — " + kTitle);
        Undo(window);
        QCOMPARE(window->windowTitle(), "first.dat — " + kTitle);
        Load(FileOf(3, Band::HF, "second.dat"));
        QCOMPARE(window->windowTitle(), "second.dat — " + kTitle);
        QCOMPARE(window->SheetFile(), QFileInfo(Path("second.dat")).absoluteFilePath());
        Undo(window);  // the load, as a whole: the title of the sheet before it
        QCOMPARE(window->windowTitle(), "first.dat — " + kTitle);
        QVERIFY(choices.isEmpty());  // nothing unsaved was at stake
        QVERIFY(boxes.isEmpty());
    }

    // A load, a read-out and the exit ask before unsaved changes would go: Cancel keeps
    // them and does nothing, Discard goes on, Save saves first (and goes on only once the
    // sheet is saved).
    void unsaved_changes_are_asked_about_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("before");  // the words of the question
        QTest::newRow("load") << "N3"
                              << "читанням файлу";
        QTest::newRow("read-out") << "N2"
                                  << "зчитуванням РПЗУ";
        QTest::newRow("exit") << "N5"
                              << "виходом";
        QTest::newRow("close box") << "close"
                                   << "виходом";
    }

    void unsaved_changes_are_asked_about() {
        QFETCH(QString, action);
        QFETCH(QString, before);
        const QString file = FileOf(12, Band::VHF, "other.dat");
        FillSheet(*sheet, 6);
        const QStringList typed = SheetTexts(*sheet);
        const auto act = [&] {
            if (action == "close") {
                window->close();
            } else {
                dialogs->openNames = {file};
                Find<QAction>(qPrintable(action))->trigger();
            }
        };
        const QString question = "Аркуш змінено і не записано. Записати його перед " + before + "?";

        choice = QMessageBox::Cancel;
        act();
        QCOMPARE(choices, QStringList{question});
        QCOMPARE(SheetTexts(*sheet), typed);
        QVERIFY(window->isVisible());
        QCOMPARE(dialogs->asked, 0);

        choice = QMessageBox::Save;  // ... and the save dialog cancelled: still nothing
        act();
        QCOMPARE(dialogs->asked, 1);
        QCOMPARE(SheetTexts(*sheet), typed);
        QVERIFY(window->isVisible());

        dialogs->saveNames = {Path("kept.dat")};
        act();  // saved, then on
        QVERIFY(QFileInfo::exists(Path("kept.dat")));
        QCOMPARE(choices.size(), 3);
        if (action == "N3") {
            QCOMPARE(SheetTexts(*sheet), FilledTexts(12));
        } else if (action == "N2") {
            // No port was chosen: the read-out said so, and the sheet stayed.
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(SheetTexts(*sheet), typed);
        } else {
            QVERIFY(!window->isVisible());
        }
    }

    // Once saved or discarded there is nothing to ask about.
    void nothing_unsaved_asks_nothing() {
        FillSheet(*sheet, 2);
        Save(Path("saved.dat"));
        Load(FileOf(9, Band::HF, "next.dat"));
        QVERIFY(choices.isEmpty());
        ClickCell(window->StringGrid2(), 1, kRowPower);
        Type("1");
        Press(Qt::Key_Return);
        QTRY_VERIFY(!window->StringGrid2()->IsEditing());
        QVERIFY(window->History().Modified());
        Undo(window);
        Find<QAction>("N5")->trigger();
        QVERIFY(choices.isEmpty());
        QVERIFY(!window->isVisible());
    }

    // The settings of "Налаштування...": shown as kept, written on OK, left on Cancel.
    void settings_are_kept_on_ok_only() {
        WriteProgrammingSettings({});
        const auto open = [this](const std::function<void(QDialog*)>& act) {
            WhenModal([act](QWidget* modal) { act(qobject_cast<QDialog*>(modal)); });
            Find<QAction>("SettingsAction")->trigger();
        };
        open([](QDialog* dialog) {
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->windowTitle(), "Налаштування");
            auto* backup = dialog->findChild<QCheckBox*>("BackupBox");
            auto* verify = dialog->findChild<QCheckBox*>("VerifyBox");
            QVERIFY(backup->isChecked());
            QVERIFY(verify->isChecked());
            verify->setChecked(false);
            dialog->findChild<QLineEdit*>("JournalFolder")->setText("/srv/bench/journal");
            dialog->accept();
        });
        // OK writes nothing but what the dialog's own OK writes: accept() is not OK.
        QCOMPARE(ReadProgrammingSettings(), ProgrammingSettings{});

        open([](QDialog* dialog) {
            dialog->findChild<QCheckBox*>("VerifyBox")->setChecked(false);
            dialog->findChild<QLineEdit*>("JournalFolder")->setText("/srv/bench/journal");
            auto* language = dialog->findChild<QComboBox*>("LanguageBox");
            QCOMPARE(language->currentData().toString(), QString());
            language->setCurrentIndex(language->findData(QStringLiteral("en")));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(ReadProgrammingSettings(),
                 (ProgrammingSettings{true, false, QStringLiteral("/srv/bench/journal"), {}}));
        // The window's next start speaks English, unless --lang says otherwise.
        QCOMPARE(WindowLanguage({}), Language::English);
        StartOptions ukrainian;
        ukrainian.language = QStringLiteral("uk");
        QCOMPARE(WindowLanguage(ukrainian), Language::Ukrainian);

        open([](QDialog* dialog) {
            QVERIFY(!dialog->findChild<QCheckBox*>("VerifyBox")->isChecked());
            QCOMPARE(dialog->findChild<QLineEdit*>("JournalFolder")->text(), "/srv/bench/journal");
            dialog->findChild<QCheckBox*>("BackupBox")->setChecked(false);
            auto* language = dialog->findChild<QComboBox*>("LanguageBox");
            QCOMPARE(language->currentData().toString(), QStringLiteral("en"));
            language->setCurrentIndex(0);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        QCOMPARE(ReadProgrammingSettings().backup, true);
        QCOMPARE(WindowLanguage({}), Language::English);
        open([](QDialog* dialog) {
            dialog->findChild<QComboBox*>("LanguageBox")->setCurrentIndex(0);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QVERIFY(!UserSettings().contains(kLanguageKey));
    }

  private:
    static QStringList FilledTexts(int seed) {
        ParamSheet filled;
        filled.FormCreate();
        FillSheet(filled, seed);
        return SheetTexts(filled);
    }
};

int main(int argc, char* argv[]) {
    return RunWindowTests<UnsavedWorkTest>(argc, argv);
}
#include "unsaved_work_test.moc"

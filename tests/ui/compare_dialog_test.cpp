// "Порівняти з файлом..." through the window, with real files in a temporary folder: what
// the comparison shows of the sheet against a .dat record or a .csv table (nothing, one
// field by its title and unit, the password masked until asked), the bytes the sheet does
// not show, and "На аркуш" taking a row's value onto the sheet as one step that Ctrl+Z
// undoes and Ctrl+Shift+Z redoes, with the rows following.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>
#include <functional>

#include "UiTestSupport.h"
#include "commands/Commands.h"
#include "csv/SheetCsv.h"
#include "files/ParamFile.h"
#include "platform/System.h"
#include "sheet/SheetFields.h"
#include "text/Hex.h"
#include "ui/CompareDialog.h"
#include "ui/CompareModel.h"
#include "ui/SheetHistory.h"
#include "ui/WindowCommands.h"

using namespace de4;
using namespace de4::test;

namespace {

constexpr int kSeed = 7;

// The record of a sheet filled from kSeed on VHF, then changed by `change`.
TParamFileRecord RecordOf(const std::function<void(ParamSheet&)>& change) {
    ParamSheet sheet;
    sheet.FormCreate();
    FillSheet(sheet, kSeed);
    change(sheet);
    return RecordFromSheet(sheet);
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray Bytes(const TParamFileRecord& record) {
    return QByteArray(reinterpret_cast<const char*>(record.bytes.data()),
                      static_cast<qsizetype>(record.bytes.size()));
}

// The sheet table of one row that the record gives.
QByteArray TableOf(const TParamFileRecord& record) {
    ParamSheet sheet;
    csv::ResetSheet(sheet);
    csv::ShowRecord(sheet, record);
    return QByteArray::fromStdString(csv::WriteTable({csv::SheetKeys(), csv::SheetCells(sheet)}));
}

void Set(ParamSheet& sheet, std::string_view key, const std::string& value) {
    SetSheetFieldValue(sheet, *FindSheetField(key), value);
}

// Each row of the dialog's table as "title | sheet | other".
QStringList Rows(const CompareDialog& dialog) {
    QStringList rows;
    const CompareModel& model = dialog.Model();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < model.columnCount(); ++col) {
            cells << model.data(model.index(row, col)).toString();
        }
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

QString Summary(const CompareDialog& dialog) {
    return dialog.findChild<QLabel*>("CompareSummary")->text();
}

QPushButton* Button(const CompareDialog& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

void ClickRow(const CompareDialog& dialog, int row) {
    QTableView* table = dialog.Table();
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

}  // namespace

class CompareDialogTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir* dir = nullptr;
    ParamSheet* sheet = nullptr;
    TMainForm* window = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    WindowCommands* commands = nullptr;
    QList<MessageBoxShown> boxes;
    int shown = 0;  // comparisons shown

    QString Path(const QString& name) const { return dir->filePath(name); }

    // "Порівняти з файлом..." of `path`; `look` sees the dialog while it is open, shown
    // and active.
    void CompareWith(const QString& path, const std::function<void(CompareDialog&)>& look) {
        dialogs->openNames.push_back(path);
        CompareDialog::onShown = [this, look](CompareDialog& dialog) {
            ++shown;
            QVERIFY(ShowActive(dialog));
            look(dialog);
            dialog.close();
        };
        window->findChild<QAction*>("CompareFileAction")->trigger();
        CompareDialog::onShown = nullptr;
    }

    // The window's sheet as the sheet of kSeed on VHF.
    void FillWindowSheet() {
        FillSheet(*sheet, kSeed);
        sheet->SetBand(Band::VHF);
        window->History().MarkUnchanged({});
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
        boxes.clear();
        shown = 0;
        window->onMessageBox = [this](const MessageBoxShown& box) { boxes << box; };
        QVERIFY(ShowActive(*window));
        FillWindowSheet();
    }

    void cleanup() {
        CompareDialog::onShown = nullptr;
        window->SetCommands(nullptr);
        delete commands;
        delete window;
        delete sheet;
        delete dir;
    }

    void the_service_menu_holds_both_comparisons() {
        auto* service = window->findChild<QMenu*>("ServiceMenu");
        QVERIFY(service != nullptr);
        QStringList texts;
        for (const QAction* action : service->actions()) {
            texts << action->text();
        }
        QVERIFY2(
            texts.contains("Порівняти з радіостанцією") && texts.contains("Порівняти з файлом..."),
            qPrintable(texts.join(", ")));
        // A station is read on the chosen port: there is none yet.
        QVERIFY(!window->findChild<QAction*>("CompareStationAction")->isEnabled());
        QVERIFY(window->findChild<QAction*>("CompareFileAction")->isEnabled());
    }

    void no_difference() {
        QVERIFY(WriteAll(Path("same.dat"), Bytes(RecordOf([](ParamSheet&) {}))));
        CompareWith(Path("same.dat"), [](CompareDialog& dialog) {
            QCOMPARE(Summary(dialog), QString("Аркуш і файл однакові."));
            QCOMPARE(Rows(dialog), QStringList());
            QVERIFY(!Button(dialog, "TakeButton")->isEnabled());
        });
        QCOMPARE(shown, 1);
        QVERIFY(boxes.isEmpty());
    }

    void one_difference_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // the file's, in the stable form
        QTest::addColumn<QString>("row");
        QTest::newRow("setting") << "squelch"
                                 << "1"
                                 << "РІВЕНЬ ПШ ,0..7 | 7 | 1";
        QTest::newRow("seconds") << "rx_time"
                                 << "19"
                                 << "ЧАС ПРМ,1..19,С | 8 с | 19 с";
        QTest::newRow("frequency") << "ch2_tx"
                                   << "155975"
                                   << "КАНАЛ 2 ПЕРЕДАЧІ | 154825 кГц | 155975 кГц";
        QTest::newRow("tone box") << "tx_tone_700"
                                  << "0"
                                  << "Передача тонального виклику 700 ДНЦ | [x] | [ ]";
        QTest::newRow("band") << "band"
                              << "hf"
                              << "Радіостанція | УКХ | КХ";
    }

    void one_difference() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, row);
        const TParamFileRecord record =
            RecordOf([&](ParamSheet& s) { Set(s, key.toStdString(), value.toStdString()); });
        for (const QString& name : {QStringLiteral("one.dat"), QStringLiteral("one.csv")}) {
            QVERIFY(WriteAll(Path(name), name.endsWith(".csv") ? TableOf(record) : Bytes(record)));
            CompareWith(Path(name), [&](CompareDialog& dialog) {
                QCOMPARE(Rows(dialog), QStringList{row});
                QCOMPARE(Summary(dialog), QString("Відмінностей: 1"));
                QCOMPARE(dialog.Model().headerData(2, Qt::Horizontal).toString(), QString("Файл"));
                QVERIFY(Button(dialog, "TakeButton")->isEnabled());  // its row is chosen
                QVERIFY(!dialog.findChild<QLabel*>("CompareNote")->isVisible());
            });
        }
        QCOMPARE(shown, 2);
    }

    // The password differs alone: a difference, shown masked on both sides until
    // "Показати пароль".
    void password_only() {
        QVERIFY(WriteAll(Path("password.dat"),
                         Bytes(RecordOf([](ParamSheet& s) { Set(s, "password", "123456"); }))));
        const QString own = Text(sheet->StringGrid2, 1, kRowPassword);
        CompareWith(Path("password.dat"), [&](CompareDialog& dialog) {
            QCOMPARE(Summary(dialog), QString("Відмінностей: 1"));
            QCOMPARE(Rows(dialog), QStringList{"ПАРОЛЬ | ****** | ******"});
            QPushButton* show = Button(dialog, "ShowPasswordButton");
            QCOMPARE(show->text(), QString("Показати пароль"));
            QTest::mouseClick(show, Qt::LeftButton);
            QCOMPARE(Rows(dialog), QStringList{"ПАРОЛЬ | " + own + " | 123456"});
            QCOMPARE(show->text(), QString("Сховати пароль"));
            QTest::mouseClick(show, Qt::LeftButton);
            QCOMPARE(Rows(dialog), QStringList{"ПАРОЛЬ | ****** | ******"});
        });
        QCOMPARE(shown, 1);
    }

    // "На аркуш" takes the chosen row's value; the step names the field, the rows follow
    // the sheet, and Ctrl+Z and Ctrl+Shift+Z in the dialog undo and redo it.
    void take_onto_the_sheet_and_undo() {
        QVERIFY(WriteAll(Path("other.dat"), Bytes(RecordOf([](ParamSheet& s) {
                             Set(s, "squelch", "1");
                             Set(s, "password", "123456");
                         }))));
        const QStringList before = SheetTexts(*sheet);
        QUndoStack& stack = window->History().Stack();
        const int steps = stack.count();
        CompareWith(Path("other.dat"), [&](CompareDialog& dialog) {
            QCOMPARE(Rows(dialog).size(), 2);
            ClickRow(dialog, 1);  // the password
            QTest::mouseClick(Button(dialog, "TakeButton"), Qt::LeftButton);
            QCOMPARE(Text(sheet->StringGrid2, 1, kRowPassword), QString("123456"));
            QCOMPARE(Rows(dialog), QStringList{"РІВЕНЬ ПШ ,0..7 | 7 | 1"});
            QCOMPARE(stack.count(), steps + 1);
            QCOMPARE(stack.undoText(), QString("на аркуш: ПАРОЛЬ"));
            QVERIFY(window->windowTitle().contains('*'));

            QTest::mouseClick(Button(dialog, "TakeButton"), Qt::LeftButton);  // the squelch
            QCOMPARE(Text(sheet->StringGrid2, 1, kRowSquelch), QString("1"));
            QCOMPARE(Summary(dialog), QString("Аркуш і файл однакові."));
            QVERIFY(!Button(dialog, "TakeButton")->isEnabled());
            QCOMPARE(stack.undoText(), QString("на аркуш: РІВЕНЬ ПШ ,0..7"));

            QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Text(sheet->StringGrid2, 1, kRowSquelch), QString("7"));
            QCOMPARE(Rows(dialog), QStringList{"РІВЕНЬ ПШ ,0..7 | 7 | 1"});
            QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(SheetTexts(*sheet), before);
            QCOMPARE(Rows(dialog).size(), 2);
            QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(Text(sheet->StringGrid2, 1, kRowPassword), QString("123456"));
            QCOMPARE(Rows(dialog), QStringList{"РІВЕНЬ ПШ ,0..7 | 7 | 1"});
        });
        QCOMPARE(shown, 1);
        // After the dialog, the window's own Ctrl+Z undoes the step that is left.
        QVERIFY(ShowActive(*window));
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(SheetTexts(*sheet), before);
        QVERIFY(!window->windowTitle().contains('*'));
    }

    // The band taken from a file switches the window's layout, and undoing it switches back.
    void taking_the_band_switches_the_layout() {
        QVERIFY(
            WriteAll(Path("hf.dat"), Bytes(RecordOf([](ParamSheet& s) { s.SetBand(Band::HF); }))));
        CompareWith(Path("hf.dat"), [&](CompareDialog& dialog) {
            QCOMPARE(Rows(dialog), QStringList{"Радіостанція | УКХ | КХ"});
            QTest::mouseClick(Button(dialog, "TakeButton"), Qt::LeftButton);
            QCOMPARE(sheet->ChosenBand(), Band::HF);
            QVERIFY(window->findChild<QRadioButton*>("RadioButton2")->isChecked());
            QVERIFY(!window->StringGrid1()->isVisible());
            QCOMPARE(window->History().Stack().undoText(), QString("на аркуш: Радіостанція"));
            QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(sheet->ChosenBand(), Band::VHF);
            QVERIFY(window->StringGrid1()->isVisible());
            QCOMPARE(Rows(dialog).size(), 1);
        });
    }

    // A byte the sheet shows no field for is listed by its name and cannot be taken; a
    // file de4prog would not have saved so says what is wrong with it.
    void a_byte_the_sheet_does_not_show() {
        TParamFileRecord record = RecordOf([](ParamSheet&) {});
        record.bytes[24] = static_cast<std::uint8_t>(record.bytes[24] + 1);  // a fixed byte
        QVERIFY(WriteAll(Path("odd.dat"), Bytes(record)));
        CompareWith(Path("odd.dat"), [&](CompareDialog& dialog) {
            const QStringList rows = Rows(dialog);
            const QString expected = QStringLiteral("байт 24 (FixedBytes[1]) | %1 | %2")
                                         .arg(QString::fromStdString(HexByte(record.bytes[24] - 1)),
                                              QString::fromStdString(HexByte(record.bytes[24])));
            QVERIFY2(rows.contains(expected), qPrintable(rows.join("\n")));
            for (int row = 0; row < rows.size(); ++row) {
                ClickRow(dialog, row);
                QVERIFY(!Button(dialog, "TakeButton")->isEnabled());
            }
            const QLabel* note = dialog.findChild<QLabel*>("CompareNote");
            QVERIFY(note->isVisible());
            QVERIFY2(note->text().contains("контрольна сума блока B"), qPrintable(note->text()));
        });
        QCOMPARE(shown, 1);
    }

    // A file that cannot be read, or a table whose row the checks would wipe, is said in
    // the error box, and nothing is compared.
    void an_unreadable_file_is_said_and_not_compared() {
        QVERIFY(WriteAll(Path("bad.csv"), "squelch\n9\n"));
        for (const QString& name : {QStringLiteral("none.dat"), QStringLiteral("bad.csv")}) {
            CompareWith(Path(name), [](CompareDialog&) {});
        }
        QCOMPARE(shown, 0);
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].text, QString("File not found."));
        QCOMPARE(boxes[1].text, QString("line 2, column 1 (squelch): '9' is outside 0..7."));
        QCOMPARE(boxes[1].icon, QMessageBox::Critical);
    }
};

QTEST_MAIN(CompareDialogTest)
#include "compare_dialog_test.moc"

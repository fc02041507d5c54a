// "ЗАПИС" and "ЧИТАННЯ" through the window, with real files in a temporary folder and the
// file dialogs answered by the test: what is written, what a load does to the sheet, the
// band and the layout, cancels, and the error boxes of failures. Then Qt's dialogs
// themselves, as the window sets them up.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>

#include "UiTestSupport.h"
#include "commands/Commands.h"
#include "files/FileAccess.h"
#include "files/ParamFile.h"
#include "image/Codec.h"
#include "link/SerialCommPort.h"
#include "platform/System.h"
#include "support/WindowStartup.h"
#include "ui/FileDialogs.h"
#include "ui/MainForm.h"
#include "ui/WindowCommands.h"

using namespace de4;
using namespace de4::test;

Q_DECLARE_METATYPE(de4::Band)

namespace {

// "0x3F".
QString Hex(char byte) {
    return QStringLiteral("0x") +
           QString::number(quint8(byte), 16).rightJustified(2, '0').toUpper();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The 31 bytes that saving a sheet filled from `seed` with `band` writes.
QByteArray RecordBytes(int seed, Band band) {
    ParamSheet sheet;
    sheet.FormCreate();
    FillSheet(sheet, seed);
    sheet.SetBand(band);
    const TParamFileRecord record = RecordFromSheet(sheet);
    return QByteArray(reinterpret_cast<const char*>(record.bytes.data()),
                      static_cast<qsizetype>(record.bytes.size()));
}

}  // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir* dir = nullptr;
    ParamSheet* sheet = nullptr;
    TMainForm* window = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    WindowCommands* commands = nullptr;
    QList<MessageBoxShown> boxes;
    QList<MessageBoxShown> questions;
    bool answer = false;             // what each question is answered: true for Yes
    QList<MessageBoxShown> choices;  // the questions before unsaved changes are lost
    QMessageBox::StandardButton choice = QMessageBox::Discard;  // and their answer

    QString Path(const QString& name) const { return dir->filePath(name); }
    QRadioButton* Button(const char* name) const {
        return window->findChild<QRadioButton*>(QString::fromLatin1(name));
    }
    void Save(const QString& path) {
        dialogs->saveNames.push_back(path);
        window->findChild<QAction*>("N4")->trigger();
    }
    void Load(const QString& path) {
        dialogs->openNames.push_back(path);
        window->findChild<QAction*>("N3")->trigger();
    }
    // The band's buttons and layout are in force, and the sheet carries the band.
    void VerifyBandShown(Band band) const {
        const bool vhf = band == Band::VHF;
        QCOMPARE(sheet->ChosenBand(), band);
        QCOMPARE(Button("RadioButton1")->isChecked(), vhf);
        QCOMPARE(Button("RadioButton2")->isChecked(), !vhf);
        QCOMPARE(window->StringGrid2()->RowHeight(kRowChannelCount), vhf ? 28 : 0);
        QCOMPARE(window->StringGrid2()->height(), 305);
        QCOMPARE(window->StringGrid1()->isVisible(), vhf);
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
        questions.clear();
        answer = false;
        window->onMessageBox = [this](const MessageBoxShown& box) { boxes << box; };
        window->onQuestion = [this](const MessageBoxShown& box) {
            questions << box;
            return answer;
        };
        choices.clear();
        choice = QMessageBox::Discard;
        window->onChoice = [this](const MessageBoxShown& box) {
            choices << box;
            return choice;
        };
        QVERIFY(ShowActive(*window));
    }

    void cleanup() {
        window->SetCommands(nullptr);
        delete commands;
        delete window;
        delete sheet;
        delete dir;
    }

    void save_then_load_restores_the_sheet_and_the_band_data() {
        QTest::addColumn<Band>("band");
        QTest::newRow("VHF") << Band::VHF;
        QTest::newRow("HF") << Band::HF;
    }

    void save_then_load_restores_the_sheet_and_the_band() {
        QFETCH(Band, band);
        FillSheet(*sheet, 7);
        sheet->SetBand(band);
        const QStringList saved = SheetTexts(*sheet);

        Save(Path("sheet.dat"));
        QCOMPARE(ReadAll(Path("sheet.dat")), RecordBytes(7, band));
        QCOMPARE(SheetTexts(*sheet), saved);  // every value was in range

        // Another sheet, on the other band, then the file again.
        FillSheet(*sheet, 12);
        sheet->SetBand(band == Band::VHF ? Band::HF : Band::VHF);
        Load(Path("sheet.dat"));
        QCOMPARE(SheetTexts(*sheet), saved);
        VerifyBandShown(band);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(dialogs->asked, 2);
        // Both files count for the dialogs' folder.
        QCOMPARE(dialogs->used, QStringList({Path("sheet.dat"), Path("sheet.dat")}));
    }

    // A sheet kept as a CSV table: "ЗАПИС" to a name ending in .csv writes the field keys
    // and the values, and "ЧИТАННЯ" of it shows the same sheet, band and layout as the
    // .dat record of that sheet does.
    void csv_save_then_load_gives_what_the_record_gives() {
        answer = true;  // the second round saves over the first one's files
        for (const Band band : {Band::VHF, Band::HF}) {
            FillSheet(*sheet, 9);
            sheet->SetBand(band);
            Save(Path("sheet.dat"));
            Save(Path("sheet.CSV"));
            const QByteArray table = ReadAll(Path("sheet.CSV"));
            QVERIFY2(table.startsWith("\xEF\xBB\xBF"
                                      "band,squelch,"),
                     table.constData());
            QVERIFY(table.contains("\r\n"));

            FillSheet(*sheet, 3);
            Load(Path("sheet.dat"));
            const QStringList fromRecord = SheetTexts(*sheet);
            FillSheet(*sheet, 3);
            sheet->SetBand(band == Band::VHF ? Band::HF : Band::VHF);
            Load(Path("sheet.CSV"));
            QCOMPARE(SheetTexts(*sheet), fromRecord);
            VerifyBandShown(band);
            QVERIFY(boxes.isEmpty());
        }
    }

    // What a spreadsheet saves: a ';' table with comments, quotes and CRLF; the first row
    // is the sheet, and a value the range checks would wipe is refused, naming its line
    // and column, with the sheet left as it was.
    void csv_load_takes_the_first_row_and_refuses_what_the_checks_would_wipe() {
        QVERIFY(WriteAll(Path("plan.csv"),
                         "# two stations\r\nlabel;squelch;password;ch1_rx\r\n"
                         "\"post 1\";6;12345;152000\r\npost-2;1;2;151725\r\n"));
        FillSheet(*sheet, 4);
        Load(Path("plan.csv"));
        QVERIFY(boxes.isEmpty());
        QCOMPARE(sheet->StringGrid2.Cells(1, kRowSquelch), std::string("6"));
        QCOMPARE(sheet->StringGrid2.Cells(1, kRowPassword), std::string("012345"));
        QCOMPARE(sheet->StringGrid1.Cells(1, 1), std::string("152000"));

        QVERIFY(WriteAll(Path("bad.csv"), "squelch,power\n3,9\n"));
        const QStringList before = SheetTexts(*sheet);
        Load(Path("bad.csv"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.front().icon, QMessageBox::Critical);
        QVERIFY2(boxes.front().text.contains(QStringLiteral("line 2, column 2 (power)")),
                 qPrintable(boxes.front().text));
        QCOMPARE(SheetTexts(*sheet), before);
    }

    // The band switch of a load: the band byte decides (1 VHF, anything else HF), and the
    // band's layout is applied even when its button was checked already.
    void load_switches_the_band_and_applies_its_layout_data() {
        QTest::addColumn<int>("bandByte");
        QTest::addColumn<Band>("before");
        QTest::addColumn<Band>("after");
        QTest::newRow("VHF file, VHF chosen") << 1 << Band::VHF << Band::VHF;
        QTest::newRow("HF file, VHF chosen") << 0 << Band::VHF << Band::HF;
        QTest::newRow("band byte 2, VHF chosen") << 2 << Band::VHF << Band::HF;
        QTest::newRow("VHF file, HF chosen") << 1 << Band::HF << Band::VHF;
        QTest::newRow("HF file, HF chosen") << 0 << Band::HF << Band::HF;
    }

    void load_switches_the_band_and_applies_its_layout() {
        QFETCH(int, bandByte);
        QFETCH(Band, before);
        QFETCH(Band, after);
        QByteArray bytes = RecordBytes(3, Band::VHF);
        bytes[30] = static_cast<char>(bandByte);
        QVERIFY(WriteAll(Path("band.dat"), bytes));
        if (before == Band::HF) {
            QTest::mouseClick(Button("RadioButton2"), Qt::LeftButton);
        }
        // A stray look that neither layout leaves: the load's layout must undo it.
        window->StringGrid2()->resize(window->StringGrid2()->width(), 297);
        window->StringGrid1()->setVisible(after == Band::HF);

        answer = true;  // a band byte that saving never writes is asked about
        Load(Path("band.dat"));
        VerifyBandShown(after);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(questions.size(), bandByte > 1 ? 1 : 0);
    }

    // A file that saving never writes (more than 31 bytes, a band byte neither 1 nor 0, a
    // checksum that does not match its block) is loaded only after a question that says
    // what is wrong with it: No changes nothing, Yes loads it as any file loads.
    void a_file_saving_never_writes_is_loaded_only_when_the_question_is_answered_yes_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("faults");  // the question's lines, in order
        QTest::addColumn<bool>("yes");
        const QByteArray record = RecordBytes(5, Band::HF);
        QByteArray band = record;
        band[30] = 7;
        QByteArray sumA = record;
        sumA[23] = char(sumA[23] + 1);
        QByteArray sumB = record;
        sumB[29] = char(sumB[29] ^ 0x40);
        const QString longer = QStringLiteral("- він довший за 31 байт");
        const QString bandLine = QStringLiteral("- байт діапазону 0x07: ні 1 (УКХ), ні 0 (КХ)");
        const QString sumALine = QStringLiteral("- контрольна сума блока A %1, а сума блока %2")
                                     .arg(Hex(sumA[23]), Hex(record[23]));
        QTest::newRow("a second record after the first, No")
            << record + RecordBytes(9, Band::VHF) << QStringList{longer} << false;
        QTest::newRow("a second record after the first, Yes")
            << record + RecordBytes(9, Band::VHF) << QStringList{longer} << true;
        QTest::newRow("band byte 7, No") << band << QStringList{bandLine} << false;
        QTest::newRow("checksum A off by one, No") << sumA << QStringList{sumALine} << false;
        QTest::newRow("checksum B wrong, Yes")
            << sumB << QStringList{QStringLiteral("- контрольна сума блока B")} << true;
        QTest::newRow("everything at once, Yes")
            << band + "tail" << QStringList{longer, bandLine} << true;
    }

    void a_file_saving_never_writes_is_loaded_only_when_the_question_is_answered_yes() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, faults);
        QFETCH(bool, yes);
        QVERIFY(WriteAll(Path("odd.dat"), content));
        FillSheet(*sheet, 8);
        sheet->SetBand(Band::VHF);
        const QStringList before = SheetTexts(*sheet);

        answer = yes;
        Load(Path("odd.dat"));
        QCOMPARE(questions.size(), 1);
        const MessageBoxShown& question = questions.front();
        QCOMPARE(question.icon, QMessageBox::Warning);
        QCOMPARE(question.title, TMainForm::Caption());
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        const QStringList lines = question.text.split('\n');
        QCOMPARE(lines.front(), QStringLiteral("Файл %1 не схожий на файл параметрів, записаний "
                                               "цією програмою:")
                                    .arg(Path("odd.dat")));
        QCOMPARE(lines.back(), QStringLiteral("Завантажити його все одно?"));
        const QStringList listed = lines.filter(QRegularExpression("^- "));
        QCOMPARE(listed.size(), faults.size());
        for (qsizetype i = 0; i < faults.size(); ++i) {
            QVERIFY2(listed[i].startsWith(faults[i]), qPrintable(listed[i]));
        }
        QVERIFY(boxes.isEmpty());
        if (!yes) {
            QCOMPARE(SheetTexts(*sheet), before);
            QVERIFY(Button("RadioButton1")->isChecked());
            QVERIFY2(dialogs->used.isEmpty(), "a refused load does not move the dialogs' folder");
            return;
        }
        TParamFileRecord record;
        std::copy_n(content.begin(), kRecordSize, record.bytes.begin());
        ParamSheet expected;
        ShowRecordOnSheet(expected, record);
        QCOMPARE(SheetTexts(*sheet), SheetTexts(expected));
        VerifyBandShown(expected.ChosenBand());
        QCOMPARE(dialogs->used, QStringList{Path("odd.dat")});
    }

    // The question itself, answered with the keyboard: Escape is No, and No is what Enter
    // gives, so a hasty Enter loads nothing; Yes loads.
    void the_question_box_itself() {
        QByteArray bytes = RecordBytes(5, Band::HF);
        bytes[23] = char(bytes[23] ^ 0x01);
        QVERIFY(WriteAll(Path("odd.dat"), bytes));
        window->onQuestion = nullptr;
        FillSheet(*sheet, 8);
        const QStringList before = SheetTexts(*sheet);
        for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
            QMessageBox::StandardButtons buttons;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            bool noIsDefault = false;
            WhenMessageBox([&](QMessageBox* box) {
                buttons = box->standardButtons();
                icon = box->icon();
                noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
                QTest::keyClick(box, Qt::Key(key));
            });
            Load(Path("odd.dat"));
            QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(icon, QMessageBox::Warning);
            QVERIFY(noIsDefault);
            QCOMPARE(SheetTexts(*sheet), before);
        }
        WhenMessageBox([](QMessageBox* box) {
            box->button(QMessageBox::Yes)->setFocus();
            QTest::keyClick(box->button(QMessageBox::Yes), Qt::Key_Space);
        });
        Load(Path("odd.dat"));
        QVERIFY(SheetTexts(*sheet) != before);
        VerifyBandShown(Band::HF);
    }

    void cancelled_save_writes_nothing_but_keeps_the_checks() {
        FillSheet(*sheet, 4);
        sheet->StringGrid2.SetCells(1, kRowSquelch, "9");  // out of range 0..7
        sheet->StringGrid1.SetCells(2, 3, "151730");       // off the 25 kHz step
        sheet->EditedFreqCol = 2;
        sheet->EditedFreqRow = 3;

        window->findChild<QAction*>("N4")->trigger();  // no answer queued: cancel
        QCOMPARE(dialogs->asked, 1);
        QVERIFY(QDir(dir->path()).isEmpty());
        QCOMPARE(Text(sheet->StringGrid2, 1, kRowSquelch), "");
        QCOMPARE(Text(sheet->StringGrid1, 2, 3), "   ");
        QVERIFY(boxes.isEmpty());
    }

    void cancelled_load_changes_nothing() {
        FillSheet(*sheet, 8);
        sheet->SetBand(Band::HF);
        const QStringList before = SheetTexts(*sheet);
        window->findChild<QAction*>("N3")->trigger();
        QCOMPARE(dialogs->asked, 1);
        QCOMPARE(SheetTexts(*sheet), before);
        QVERIFY(Button("RadioButton2")->isChecked());
        QVERIFY(boxes.isEmpty());
    }

    // "ЗАПИС" onto an existing file other than the sheet's own asks first, No the default
    // (Enter keeps the file); onto the file the sheet came from it asks nothing.
    void saving_over_another_file_asks_first() {
        const QByteArray old(100, 'x');
        QVERIFY(WriteAll(Path("old.dat"), old));
        FillSheet(*sheet, 2);
        Save(Path("old.dat"));
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions[0].icon, QMessageBox::Warning);
        QCOMPARE(questions[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY2(questions[0].text.contains(QDir::toNativeSeparators(Path("old.dat"))),
                 qPrintable(questions[0].text));
        QCOMPARE(ReadAll(Path("old.dat")), old);
        QVERIFY(window->SheetFile().isEmpty());

        // The box itself: Enter is No.
        window->onQuestion = nullptr;
        WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
        Save(Path("old.dat"));
        QCOMPARE(ReadAll(Path("old.dat")), old);

        answer = true;
        window->onQuestion = [this](const MessageBoxShown& box) {
            questions << box;
            return answer;
        };
        Save(Path("old.dat"));
        QCOMPARE(ReadAll(Path("old.dat")), RecordBytes(2, Band::VHF));
        QCOMPARE(window->SheetFile(), QFileInfo(Path("old.dat")).absoluteFilePath());

        // Now the sheet's own file, and a new one: no question.
        questions.clear();
        FillSheet(*sheet, 5);
        Save(Path("old.dat"));
        Save(Path("new.dat"));
        QVERIFY(questions.isEmpty());
        QCOMPARE(ReadAll(Path("old.dat")), RecordBytes(5, Band::VHF));
        QCOMPARE(ReadAll(Path("new.dat")), RecordBytes(5, Band::VHF));
        QVERIFY(boxes.isEmpty());
    }

    // A failed load shows its error box and leaves the sheet, the band and the layout.
    void failed_load_data() {
        QTest::addColumn<QByteArray>("content");  // "-" for no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("30 bytes, no band byte")
            << RecordBytes(1, Band::VHF).left(30) << "Read beyond end of file.";
        QTest::newRow("an empty file") << QByteArray() << "Read beyond end of file.";
        QTest::newRow("no such file") << QByteArray("-") << "File not found.";
    }

    void failed_load() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        if (content != "-") {
            QVERIFY(WriteAll(Path("bad.dat"), content));
        }
        FillSheet(*sheet, 6);
        QTest::mouseClick(Button("RadioButton2"), Qt::LeftButton);
        const QStringList before = SheetTexts(*sheet);

        Load(Path("bad.dat"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].title, "ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)");
        QCOMPARE(boxes[0].text, message);
        QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(SheetTexts(*sheet), before);
        QVERIFY(Button("RadioButton2")->isChecked());
        QVERIFY(!window->StringGrid1()->isVisible());
        QVERIFY2(dialogs->used.isEmpty(), "a failed load does not move the dialogs' folder");
    }

    void a_read_only_file_loads() {
        QVERIFY(WriteAll(Path("kept.dat"), RecordBytes(11, Band::HF)));
        QVERIFY(QFile::setPermissions(Path("kept.dat"), QFile::ReadOwner | QFile::ReadGroup));
        Load(Path("kept.dat"));
        QVERIFY(boxes.isEmpty());
        ParamSheet expected;
        expected.FormCreate();
        FillSheet(expected, 11);
        expected.SetBand(Band::HF);
        QCOMPARE(SheetTexts(*sheet), SheetTexts(expected));
    }

    void failed_save_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("over a folder") << "folder"
                                       << "File access denied.";
        QTest::newRow("over a read-only file") << "kept.dat"
                                               << "File access denied.";
        QTest::newRow("in a folder that does not exist") << "missing/sheet.dat"
                                                         << "Invalid filename.";
    }

    void failed_save() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QVERIFY(QDir(dir->path()).mkdir("folder"));
        QVERIFY(WriteAll(Path("kept.dat"), "old"));
        QVERIFY(QFile::setPermissions(Path("kept.dat"), QFile::ReadOwner));
        FillSheet(*sheet, 3);
        const QStringList before = SheetTexts(*sheet);

        answer = true;  // replace what is there
        Save(Path(name));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].title, TMainForm::Caption());
        QCOMPARE(boxes[0].text, message);
        QCOMPARE(ReadAll(Path("kept.dat")), "old");
        QVERIFY(QFileInfo(Path("folder")).isDir());
        QCOMPARE(SheetTexts(*sheet), before);
        QVERIFY2(dialogs->used.isEmpty(), "a failed save does not move the dialogs' folder");

        // The program goes on: the next save works.
        Save(Path("next.dat"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(ReadAll(Path("next.dat")), RecordBytes(3, Band::VHF));
        QCOMPARE(dialogs->used, QStringList{Path("next.dat")});
    }

    void the_error_box_itself() {
        window->onMessageBox = nullptr;
        MessageBoxShown box;
        AnswerBoxWithOk(box);
        Load(Path("absent.dat"));  // returns once OK has closed the box
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, "ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)");
        QCOMPARE(box.text, "File not found.");
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
};

// Qt's file dialogs as the window sets them up, answered through their own controls.
class FileDialogsTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir* dir = nullptr;
    QWidget* parent = nullptr;

    struct Seen {
        bool shown = false;
        QString objectName;
        bool nonNative = false, noOverwriteQuestion = false, anyFile = false;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        QString suffix;
        QStringList filters;
        QString startName;
        QString folder;
    };

    // Looks at the dialog once it is open, then types `name` and confirms, or cancels
    // when `name` is empty.
    static void Answer(Seen& seen, const QString& name) {
        WhenModal([&seen, name](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) {
                modal->close();
                return;
            }
            seen.shown = true;
            seen.objectName = dialog->objectName();
            seen.nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
            seen.noOverwriteQuestion = dialog->testOption(QFileDialog::DontConfirmOverwrite);
            seen.anyFile = dialog->fileMode() == QFileDialog::AnyFile;
            seen.mode = dialog->acceptMode();
            seen.suffix = dialog->defaultSuffix();
            seen.filters = dialog->nameFilters();
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            seen.startName = edit != nullptr ? edit->text() : "?";
            seen.folder = dialog->directory().absolutePath();
            if (name.isEmpty() || edit == nullptr) {
                dialog->reject();
                return;
            }
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }

  private slots:
    void init() {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        parent = new QWidget;
    }
    void cleanup() {
        delete parent;
        delete dir;
    }

    void save_dialog() {
        QtFileDialogs dialogs(parent);
        QFile existing(dir->filePath("sheet.dat"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();

        Seen first;
        Answer(first, dir->filePath("sheet"));  // no suffix: ".dat" is added
        const std::optional<QString> chosen = dialogs.AskSaveName();
        QVERIFY(first.shown);
        QCOMPARE(first.objectName, "SaveDialog1");
        QVERIFY(first.nonNative);
        QVERIFY(first.noOverwriteQuestion);
        QCOMPARE(first.mode, QFileDialog::AcceptSave);
        QCOMPARE(first.suffix, "dat");
        QCOMPARE(first.filters, (QStringList{"*.dat", "*.csv"}));
        QCOMPARE(first.startName, "");
        QCOMPARE(chosen.value_or("(cancelled)"), dir->filePath("sheet.dat"));

        // It starts with the name confirmed last; a cancel gives nothing.
        Seen second;
        Answer(second, "");
        QCOMPARE(dialogs.AskSaveName().value_or("(cancelled)"), "(cancelled)");
        QCOMPARE(second.startName, "sheet.dat");
    }

    void open_dialog_takes_a_name_that_does_not_exist() {
        QtFileDialogs dialogs(parent);
        Seen seen;
        Answer(seen, dir->filePath("nothere"));
        const std::optional<QString> chosen = dialogs.AskOpenName();
        QVERIFY(seen.shown);
        QCOMPARE(seen.objectName, "OpenDialog1");
        QVERIFY(seen.nonNative);
        QVERIFY(seen.anyFile);
        QCOMPARE(seen.mode, QFileDialog::AcceptOpen);
        QCOMPARE(seen.suffix, "dat");
        QCOMPARE(seen.filters, (QStringList{"*.dat", "*.csv"}));
        QCOMPARE(chosen.value_or("(cancelled)"), dir->filePath("nothere.dat"));

        // The save dialog remembers its own name, not this one.
        Seen save;
        Answer(save, "");
        QCOMPARE(dialogs.AskSaveName().value_or("(cancelled)"), "(cancelled)");
        QCOMPARE(save.startName, "");
    }

    // Both dialogs open in the folder of the last file loaded or saved, in this run and
    // the next (a new set of dialogs reads it from the user's settings).
    void dialogs_open_in_the_folder_of_the_last_file_used() {
        QVERIFY(QDir(dir->path()).mkpath("sheets/old"));
        const QString folder = QDir(dir->filePath("sheets")).absolutePath();
        {
            QtFileDialogs dialogs(parent);
            dialogs.FileUsed(dir->filePath("sheets/old/a.dat"));
            dialogs.FileUsed(dir->filePath("sheets/b.dat"));
            Seen open;
            Answer(open, "");
            QVERIFY(!dialogs.AskOpenName());
            QCOMPARE(open.folder, folder);
        }
        QtFileDialogs nextRun(parent);
        Seen save;
        Answer(save, "");
        QVERIFY(!nextRun.AskSaveName());
        QCOMPARE(save.folder, folder);
        QCOMPARE(QtFileDialogs::LastFolder(), folder);
    }
};

int main(int argc, char* argv[]) {
    return de4::test::RunWindowTests<FileCommandsTest, FileDialogsTest>(argc, argv);
}

#include "file_commands_test.moc"

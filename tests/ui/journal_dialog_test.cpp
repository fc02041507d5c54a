// "Журнал..." over real journal files: the table newest first with no password in it, the
// filter by label, device and date typed key by key (also while lines are still being
// read), a line put on the sheet as one step that undo takes back with the title, a line
// whose image was changed after it was written or that holds none refused in a box, and
// the reading's thread gone once the dialog closes. Then the dialog over a journal server.
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "UiTestSupport.h"
#include "files/ParamFile.h"
#include "journal/MixedJournal.h"
#include "link/SerialCommPort.h"
#include "platform/System.h"
#if DE4_JOURNAL_SERVER
#include "support/PgServer.h"
#endif
#include "support/WindowStartup.h"
#include "ui/JournalDialog.h"
#include "ui/MainForm.h"
#include "ui/WindowCommands.h"

using namespace de4;
using namespace de4::test;

namespace {

const QString kTitle = QStringLiteral("ПРОГРАМУВАННЯ DE-4,ZE-4 (KX-УKX)");

// The lines of the mixed journal (MixedLine) the tests write.
constexpr int kLines = 90;

QString Cell(const QAbstractItemModel& model, int row, int column) {
    return model.index(row, column).data().toString();
}

// A journal of the mixed journal's first `lines` lines, written at once (as a journal
// that has grown over the years is found).
void WriteLines(const QString& path, int lines) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (int n = 0; n < lines; ++n) {
        file.write(
            QJsonDocument(journal::EntryToJson(MixedLine(n))).toJson(QJsonDocument::Compact) +
            '\n');
    }
}

// The sheet that loading a record of `image` in the VHF band shows.
QStringList SheetOf(const TParamImage& image) {
    ParamSheet sheet;
    sheet.FormCreate();
    TParamFileRecord record;
    record.SetImage(image);
    record.SetBandByte(1);
    sheet.SetBand(LoadRecordIntoSheet(sheet, record));
    return SheetTexts(sheet);
}

}  // namespace

class JournalDialogTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir* dir = nullptr;
    ParamSheet* sheet = nullptr;
    TMainForm* window = nullptr;
    WindowCommands* commands = nullptr;
    JournalDialog* dialog = nullptr;
    QList<MessageBoxShown> boxes;
    QList<MessageBoxShown> choices;
    QMessageBox::StandardButton choice = QMessageBox::Discard;

    QString Journal() const { return dir->filePath("journal.jsonl"); }

    // The dialog over the test's journal, shown, once it has read every line.
    void OpenDialog() {
        dialog = new JournalDialog(
            Journal(), [this](const JournalRow& row) { return OpenJournalLine(*window, row); },
            window);
        dialog->show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->ReadingDone(), 20000);
    }
    QLineEdit* Edit(const char* name) const {
        return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QPushButton* OpenButton() const { return dialog->findChild<QPushButton*>("OpenOnSheet"); }
    // Chooses the table's row `row` with the mouse.
    void ClickRow(int row) {
        QTableView* table = dialog->Table();
        const QRect r = table->visualRect(table->model()->index(row, JournalModel::Label));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The table's row of the mixed journal's line `n`.
    static int RowOfLine(int n) { return kLines - 1 - n; }

  private slots:
    void init() {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        qputenv("DE4_JOURNAL", QFile::encodeName(Journal()));
        WriteMixedJournal(Journal(), kLines);
        sheet = new ParamSheet;
        window = new TMainForm(sheet);
        commands = new WindowCommands(*window, MakeSystemCommPort(), MakeSystemFileAccess(),
                                      std::make_unique<ScriptedDialogs>());
        window->SetCommands(commands);
        boxes.clear();
        choices.clear();
        choice = QMessageBox::Discard;
        window->onMessageBox = [this](const MessageBoxShown& box) { boxes << box; };
        window->onChoice = [this](const MessageBoxShown& box) {
            choices << box;
            return choice;
        };
        QVERIFY(ShowActive(*window));
    }

    void cleanup() {
        delete dialog;
        dialog = nullptr;
        window->SetCommands(nullptr);
        delete commands;
        delete window;
        delete sheet;
        delete dir;
        qunsetenv("DE4_JOURNAL");
    }

    // Every line, the last written first, in the columns the technician reads, and neither
    // an image nor a hash of one anywhere (they give the password away).
    void shows_the_journal_newest_first_without_the_password() {
        OpenDialog();
        const QAbstractItemModel& table = *dialog->Table()->model();
        QCOMPARE(table.rowCount(), kLines);
        QStringList headings;
        for (int column = 0; column < table.columnCount(); ++column) {
            headings << table.headerData(column, Qt::Horizontal).toString();
        }
        QCOMPARE(headings, QStringList({"Час", "Користувач", "Позначка", "Обмін", "Результат",
                                        "Файл", "Адаптер"}));
        // Line 89: a verify that differs, on /dev/ttyUSB1 without an adapter's number;
        // line 86: a verify that matches; line 84: a programming through the adapter
        // A50285BI; line 85: a read-out from a station that did not answer.
        const auto row = [&](int n) {
            QStringList cells;
            for (int column = 0; column < table.columnCount(); ++column) {
                cells << Cell(table, RowOfLine(n), column);
            }
            return cells;
        };
        const auto time = [](int n) {
            return MixedLine(n).time.toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
        };
        QCOMPARE(row(89), QStringList({time(89), "olena", "8", "перевірка",
                                       "не збігається: squelch", "", "/dev/ttyUSB1"}));
        QCOMPARE(row(86), QStringList({time(86), "olena", "loco-12", "перевірка", "так, збігається",
                                       "", "/dev/ttyUSB0"}));
        QCOMPARE(row(84), QStringList({time(84), "petro", "7", "програмування", "так", "",
                                       "A50285BI (/dev/ttyUSB0)"}));
        QCOMPARE(row(85), QStringList({time(85), "olena", "8", "зчитування",
                                       "Радіостанція недоступна!", "", "/dev/ttyUSB1"}));
        QCOMPARE(row(1)[3], QString("зчитування"));
        for (int r = 1; r < kLines; ++r) {
            QVERIFY(Cell(table, r - 1, 0) >= Cell(table, r, 0));
        }
        for (int n = 0; n < kLines; ++n) {
            const journal::Entry line = MixedLine(n);
            if (!line.image) {
                continue;
            }
            for (int column = 0; column < table.columnCount(); ++column) {
                const QString cell = Cell(table, RowOfLine(n), column);
                QVERIFY(!cell.contains(journal::ImageHex(*line.image), Qt::CaseInsensitive));
                QVERIFY(!cell.contains(journal::ImageSha256(*line.image).left(8)));
            }
        }
        QCOMPARE(dialog->StatusText(), QString("Рядків: 90."));
    }

    void filters_as_you_type_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("rows");
        QTest::newRow("label, part of it") << "loco"
                                           << ""
                                           << "" << 22;
        QTest::newRow("label, in either case") << "LOCO-12"
                                               << ""
                                               << "" << 22;
        QTest::newRow("label 7") << "7"
                                 << ""
                                 << "" << 23;
        QTest::newRow("label no line has") << "loco-9"
                                           << ""
                                           << "" << 0;
        QTest::newRow("device") << ""
                                << "ttyusb1"
                                << "" << 23;
        QTest::newRow("adapter serial") << ""
                                        << "A50285"
                                        << "" << 15;
        QTest::newRow("label and adapter") << "7"
                                           << "A50285BI"
                                           << "" << 8;
        QTest::newRow("month") << ""
                               << ""
                               << "2026-03" << 90;
        QTest::newRow("another day") << ""
                                     << ""
                                     << "2026-03-15" << 0;
        QTest::newRow("label and day") << "8"
                                       << ""
                                       << "2026-03-14" << 23;
    }

    // Each text typed key by key narrows the table at once; clearing them gives every
    // line back.
    void filters_as_you_type() {
        QFETCH(QString, label);
        QFETCH(QString, device);
        QFETCH(QString, date);
        QFETCH(int, rows);
        OpenDialog();
        QTest::keyClicks(Edit("LabelFilter"), label);
        QTest::keyClicks(Edit("DeviceFilter"), device);
        QTest::keyClicks(Edit("DateFilter"), date);
        const QAbstractItemModel& table = *dialog->Table()->model();
        QCOMPARE(table.rowCount(), rows);
        for (int r = 0; r < rows; ++r) {
            QVERIFY(Cell(table, r, JournalModel::Label).contains(label, Qt::CaseInsensitive));
            QVERIFY(Cell(table, r, JournalModel::Adapter).contains(device, Qt::CaseInsensitive));
            QVERIFY(Cell(table, r, JournalModel::Time).startsWith(date));
            if (r > 0) {
                QVERIFY(Cell(table, r - 1, JournalModel::Time) >=
                        Cell(table, r, JournalModel::Time));
            }
        }
        QCOMPARE(dialog->StatusText(), rows == kLines
                                           ? QString("Рядків: 90.")
                                           : QStringLiteral("Рядків: %1 з 90.").arg(rows));
        for (const char* name : {"LabelFilter", "DeviceFilter", "DateFilter"}) {
            Edit(name)->selectAll();
            QTest::keyClick(Edit(name), Qt::Key_Backspace);
        }
        QCOMPARE(table.rowCount(), kLines);
    }

    // A filter typed before the reading ends holds for the lines read after it.
    void a_filter_typed_while_reading_holds_for_later_lines() {
        WriteLines(Journal(), 12000);
        dialog = new JournalDialog(Journal(), {}, window);
        dialog->show();
        QTest::keyClicks(Edit("LabelFilter"), "loco");
        QVERIFY(!dialog->ReadingDone());
        QTRY_VERIFY_WITH_TIMEOUT(dialog->ReadingDone(), 60000);
        QCOMPARE(dialog->Journal().rowCount(), 12000);
        QCOMPARE(dialog->Table()->model()->rowCount(), 3000);
    }

    // "Відкрити на аркуші": the line's image on the sheet as a loaded file's, the title
    // naming the line, one step that Ctrl+Z takes back whole and Ctrl+Y brings again.
    void opens_a_line_on_the_sheet_as_one_undoable_step() {
        const QStringList before = SheetTexts(*sheet);
        OpenDialog();
        QTest::keyClicks(Edit("LabelFilter"), "7");
        ClickRow(1);  // line 84
        const journal::Entry line = MixedLine(84);
        QCOMPARE(Cell(*dialog->Table()->model(), 1, JournalModel::Time),
                 line.time.toLocalTime().toString("yyyy-MM-dd HH:mm:ss"));
        QTest::mouseClick(OpenButton(), Qt::LeftButton);
        QVERIFY(boxes.isEmpty());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->Reading());
        QCOMPARE(SheetTexts(*sheet), SheetOf(*line.image));
        const QString id = dialog->Journal().RowAt(RowOfLine(84)).id;
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("журнал %1 (7) — %2").arg(id.left(8), kTitle));
        QVERIFY(ShowActive(*window));
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(SheetTexts(*sheet), before);
        QCOMPARE(window->windowTitle(), kTitle);
        QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(SheetTexts(*sheet), SheetOf(*line.image));
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("журнал %1 (7) — %2").arg(id.left(8), kTitle));
        QVERIFY(choices.isEmpty());
    }

    // Unsaved changes are asked about first; staying keeps the sheet and the dialog.
    void unsaved_changes_are_asked_about_first() {
        sheet->StringGrid2.SetCells(1, 1, "5");
        const QStringList typed = SheetTexts(*sheet);
        choice = QMessageBox::Cancel;
        OpenDialog();
        ClickRow(0);
        QTest::mouseClick(OpenButton(), Qt::LeftButton);
        QCOMPARE(choices.size(), 1);
        QVERIFY(choices[0].text.contains("відкриттям рядка журналу"));
        QCOMPARE(SheetTexts(*sheet), typed);
        QVERIFY(dialog->isVisible());
    }

    void refuses_a_line_it_cannot_trust_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("changeImage");
        QTest::addColumn<QString>("says");
        QTest::newRow("image changed after it was written")
            << 84 << true << "не збігається з його записаним SHA-256";
        QTest::newRow("no image: the station did not answer")
            << 85 << false << "не містить образу РПЗУ";
    }

    // A line whose image is not the one its SHA-256 was written for, or that holds no
    // image, is refused in a box that says so, and the sheet stays as it was.
    void refuses_a_line_it_cannot_trust() {
        QFETCH(int, line);
        QFETCH(bool, changeImage);
        QFETCH(QString, says);
        if (changeImage) {
            QFile file(Journal());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray bytes = file.readAll();
            file.close();
            const QByteArray hex = journal::ImageHex(*MixedLine(line).image).toLatin1();
            const qsizetype at = bytes.lastIndexOf(hex);  // line 84's is the last such image
            QVERIFY(at > 0);
            bytes[at + 20] = bytes[at + 20] == '0' ? '1' : '0';
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
        }
        const QStringList before = SheetTexts(*sheet);
        OpenDialog();
        ClickRow(RowOfLine(line));
        QTest::mouseClick(OpenButton(), Qt::LeftButton);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.contains(says), qPrintable(boxes[0].text));
        QVERIFY(boxes[0].text.contains(dialog->Journal().RowAt(RowOfLine(line)).id));
        QCOMPARE(boxes[0].title, kTitle);
        QCOMPARE(SheetTexts(*sheet), before);
        QCOMPARE(window->windowTitle(), kTitle);
        QVERIFY(dialog->isVisible());
    }

    // Closing the dialog in the middle of a long journal ends its reading: the thread is
    // gone, and no line arrives afterwards, not even one it queued before it stopped.
    void closing_ends_the_reading() {
        WriteLines(Journal(), 30000);
        dialog = new JournalDialog(Journal(), {}, window);
        dialog->show();
        QTRY_VERIFY(dialog->Journal().rowCount() > 0);
        QThread::msleep(300);  // the window busy: the reading queues more lines meanwhile
        dialog->reject();
        QVERIFY(!dialog->Reading());
        QVERIFY(!dialog->ReadingDone());
        const int rows = dialog->Journal().rowCount();
        QTest::qWait(100);
        QCOMPARE(dialog->Journal().rowCount(), rows);
        QVERIFY(rows < 30000);
    }

    // "СЕРВІС" → "Журнал..." opens the dialog over the window, of the journal it writes.
    void the_service_menu_opens_the_journal_the_window_writes() {
        QAction* action = window->findChild<QAction*>("JournalAction");
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), QString("Журнал..."));
        QVERIFY(window->findChild<QMenu*>("ServiceMenu")->actions().contains(action));
        int rows = -1;
        WhenModal([&rows](QWidget* modal) {
            auto* shown = qobject_cast<JournalDialog*>(modal);
            if (shown != nullptr) {
                QTRY_VERIFY_WITH_TIMEOUT(shown->ReadingDone(), 20000);
                rows = shown->Journal().rowCount();
            }
            modal->close();
        });
        action->trigger();
        QCOMPARE(rows, kLines);
    }
};

#if DE4_JOURNAL_SERVER
// The dialog over a depot's journal server (a PostgreSQL server the test starts): every
// bench's lines, this bench's sent first; and this bench's file, said so, when the server
// cannot be reached.
class JournalServerTest : public QObject {
    Q_OBJECT

  private:
    PgServer server;
    QTemporaryDir dir;
    QString Url() const {
        return QStringLiteral("postgresql://de4@127.0.0.1:%1/depot").arg(server.Port());
    }

    // The dialog's rows, once it has read them: each line's label, the newest first.
    static QStringList Labels(JournalDialog& dialog) {
        QStringList labels;
        for (int row = 0; row < dialog.Journal().rowCount(); ++row) {
            labels << dialog.Journal().RowAt(row).label;
        }
        return labels;
    }

  private slots:
    void initTestCase() {
        if (const std::string missing = PgServer::Missing(); !missing.empty()) {
            QSKIP(missing.c_str());
        }
        std::string error;
        QVERIFY2(server.Start(error), error.c_str());
        error = server.Depot("de4", "bench-pw-3", "depot");
        QVERIFY2(error.empty(), error.c_str());
        QFile pgpass(dir.filePath("pgpass"));
        QVERIFY(pgpass.open(QIODevice::WriteOnly));
        pgpass.write("*:*:*:de4:bench-pw-3\n");
        pgpass.close();
        pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("PGPASSFILE", QFile::encodeName(pgpass.fileName()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("bench")));
        // This bench's lines, in its file, not sent to the server yet.
        WriteMixedJournal(journal::LocalJournalPath(Url()), kLines);
    }

    void cleanupTestCase() {
        qunsetenv("PGPASSFILE");
        qunsetenv("XDG_DATA_HOME");
    }

    void shows_the_servers_lines_after_sending_this_benchs() {
        JournalDialog dialog(Url(), {});
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.ReadingDone(), 20000);
        QCOMPARE(dialog.Journal().rowCount(), kLines);
        QStringList expected;
        for (int n = kLines - 1; n >= 0; --n) {
            expected << MixedLine(n).label;
        }
        QCOMPARE(Labels(dialog), expected);
        QCOMPARE(dialog.StatusText(), QString("Рядків: 90."));
        std::string count;
        QCOMPARE(server.Sql("SELECT count(*) FROM de4journal.lines", "depot", &count),
                 std::string());
        QCOMPARE(QString::fromStdString(count).trimmed(), QString("90"));
    }

    void a_server_that_cannot_be_reached_shows_this_benchs_file_and_says_so() {
        const QString nowhere = QStringLiteral("postgresql://de4@127.0.0.1:1/depot");
        JournalDialog dialog(nowhere, {});
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.ReadingDone(), 20000);
        QCOMPARE(dialog.Journal().rowCount(), kLines);
        QVERIFY2(dialog.StatusText().startsWith(
                     QStringLiteral("Рядків: 90. Сервер журналу %1 недоступний (").arg(nowhere)),
                 qPrintable(dialog.StatusText()));
        QVERIFY(dialog.StatusText().endsWith(
            QStringLiteral("): це журнал лише цього робочого місця, %1.")
                .arg(journal::LocalJournalPath(nowhere))));
    }
};

int main(int argc, char* argv[]) {
    return de4::test::RunWindowTests<JournalDialogTest, JournalServerTest>(argc, argv);
}
#else
int main(int argc, char* argv[]) {
    return de4::test::RunWindowTests<JournalDialogTest>(argc, argv);
}
#endif

#include "journal_dialog_test.moc"

// "Друкувати картку..." against the virtual station: the card of a sheet read out or
// programmed names its journal line and verify, the preview shows it, printing it to a PDF
// file gives a card whose text poppler reads back (the title, the label, the values, the
// password masked or, when asked, whole, the hash's prefix), and a sheet the checks refuse
// prints nothing.
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QtTest>

#include "E2eSupport.h"
#include "journal/Journal.h"
#include "support/WindowStartup.h"

using namespace de4;
using namespace de4::e2e;

namespace {

// The text of a PDF file as poppler reads it, its layout kept.
QString PdfText(const QString& pdf) {
    // The trailing "-" makes pdftotext write to standard output. A tool that is missing, fails or
    // runs past 20 seconds gives an empty string, so a caller's check for expected words fails
    // instead of hanging.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", pdf, "-"});
    if (!text.waitForFinished(20000) || text.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(text.readAllStandardOutput());
}

// What one "Друкувати картку..." showed: the preview's pages, and the PDF printed from it.
struct Printed {
    // Stays false when the command ends without opening a preview, which is how the tests
    // recognise a refused sheet.
    bool previewed = false;
    int pages = 0;
    QString text;  // of the PDF
};

// Runs the command with Ctrl+P, as the user presses it, and prints the preview into `pdf`
// through the printer the dialog holds, after "Показати пароль" when `showPassword`.
Printed PrintCard(WindowRig& rig, const QString& pdf, bool showPassword = false) {
    // The hook works on the dialog while the key press is still being handled, so `printed` is
    // filled by the time keyClick returns.
    Printed printed;
    rig.Commands().Printing().onPreview = [&](QPrintPreviewDialog& preview) {
        printed.previewed = true;
        preview.show();
        auto* widget = preview.findChild<QPrintPreviewWidget*>();
        // Comes before the page count and the printing, so that both belong to the card with its
        // password shown.
        if (showPassword) {
            preview.findChild<QAction*>("ShowPasswordAction")->trigger();
        }
        printed.pages = widget->pageCount();
        // Turns the dialog's own printer to a file, so print() below needs no real printer and
        // draws the same card as the preview.
        preview.printer()->setOutputFormat(QPrinter::PdfFormat);
        preview.printer()->setOutputFileName(pdf);
        widget->print();
        preview.close();
    };
    QTest::keyClick(&rig.window, Qt::Key_P, Qt::ControlModifier);
    // The hook holds references to this call's locals and must not outlive them.
    rig.Commands().Printing().onPreview = nullptr;
    if (printed.previewed) {
        printed.text = PdfText(pdf);
    }
    return printed;
}

QString Prefix(const QString& sha256) {
    // Eight hex digits of the hash are enough to look for in the card's text.
    return sha256.left(8);
}

}  // namespace

// The tests share no state: each makes its own folder and window, and the first two also start a
// station and keep a journal of their own.
class CardPrintTest : public QObject {
    Q_OBJECT

  private slots:
    void a_read_out_prints_the_sheets_card_with_its_journal_line() {
        LinkedStation station;
        const QString journal = station.dir.filePath("journal.jsonl");
        // Set before the window is made, since the journal's path holds for a window created while
        // this object lives.
        JournalAt at(journal);
        QString error;
        // Seed 21 fills the station's memory, so the hashes expected below are computed from
        // SheetImage(21) without asking the window.
        QVERIFY2(station.Start(21, {}, error), qPrintable(error));
        WindowRig rig(station.link);
        QVERIFY(test::ShowActive(rig.window));
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());
        QCOMPARE(rig.Run("N2").boxes, QStringList{"РПЗУ зчитано"});
        const std::vector<QJsonObject> lines = JournalLines(journal);
        QCOMPARE(lines.size(), std::size_t{1});

        const Printed masked = PrintCard(rig, station.dir.filePath("masked.pdf"));
        QVERIFY(masked.previewed);
        QCOMPARE(masked.pages, 1);
        const QString& text = masked.text;
        QVERIFY2(text.contains("КАРТКА РАДІОСТАНЦІЇ"), qPrintable(text));
        QVERIFY(text.contains("без мітки"));
        QVERIFY(text.contains(lines[0].value("id").toString()));
        QVERIFY(text.contains("зчитування: РПЗУ зчитано"));
        QVERIFY(text.contains("РПЗУ з com1"));
        const std::string& frequency = rig.sheet.StringGrid1.Cells(1, 1);
        QVERIFY2(text.contains(QString::fromStdString(frequency)), frequency.c_str());
        QVERIFY(text.contains("******"));
        // The sheet itself keeps the password readable; only the card masks it.
        const QString password =
            QString::fromStdString(rig.sheet.StringGrid2.Cells(1, kRowPassword));
        QVERIFY(!text.contains(password));
        // The hash follows the password choice: the masked card carries that of the masked image,
        // the whole card below that of the full image.
        QVERIFY(text.contains(Prefix(journal::MaskedImageSha256(SheetImage(21)))));

        const Printed whole = PrintCard(rig, station.dir.filePath("whole.pdf"), true);
        QCOMPARE(whole.pages, 1);
        QVERIFY2(whole.text.contains(password), qPrintable(whole.text));
        QVERIFY(whole.text.contains(Prefix(journal::ImageSha256(SheetImage(21)))));
    }

    void a_programming_names_its_verify_until_the_sheet_changes() {
        LinkedStation station;
        const QString journal = station.dir.filePath("journal.jsonl");
        JournalAt at(journal);
        QString error;
        QVERIFY2(station.Start(3, {}, error), qPrintable(error));
        WindowRig rig(station.link);
        QVERIFY(test::ShowActive(rig.window));
        QVERIFY(rig.ChooseCom1().boxes.isEmpty());
        // The sheet's seed 9 differs from the station's 3, so the programming has new contents to
        // write.
        test::FillSheet(rig.sheet, 9);
        QCOMPARE(rig.Run("N1").boxes, QStringList{"Програмування завершено"});
        const std::vector<QJsonObject> lines = JournalLines(journal);
        QCOMPARE(lines.size(), std::size_t{3});  // read first, program, verify

        const Printed programmed = PrintCard(rig, station.dir.filePath("programmed.pdf"));
        // Index 1 is the programming and index 2 its verify; the card must name both.
        QVERIFY(programmed.text.contains(lines[1].value("id").toString()));
        QVERIFY2(programmed.text.contains("станція містить записане (рядок журналу " +
                                          lines[2].value("id").toString()),
                 qPrintable(programmed.text));
        QVERIFY(programmed.text.contains("Резервна копія"));

        // Edits after the programming part the sheet from what was journalled, so the card may no
        // longer cite that line.
        rig.sheet.StringGrid2.SetCells(1, kRowVolume, "1");
        rig.sheet.StringGrid2.SetCells(1, kRowPower, "2");
        const Printed changed = PrintCard(rig, station.dir.filePath("changed.pdf"));
        QVERIFY(changed.previewed);
        QVERIFY(!changed.text.contains(lines[1].value("id").toString()));
        QVERIFY2(changed.text.contains("не з журналу"), qPrintable(changed.text));
    }

    void a_sheet_the_checks_refuse_prints_nothing() {
        QTemporaryDir dir;
        // No station serves this path and com1 is never chosen: the checks and the printing need
        // only the sheet.
        WindowRig rig(dir.filePath("no-station"));
        QVERIFY(test::ShowActive(rig.window));
        test::FillSheet(rig.sheet, 5);
        const QString pdf = dir.filePath("refused.pdf");
        // One above the top of the range 0..7.
        rig.sheet.StringGrid2.SetCells(1, kRowVolume, "8");
        MessageBoxShown seen;
        // Replaces the rig's own recorder, so `seen` keeps just the latest box, with its title as
        // well as its text.
        rig.window.onMessageBox = [&seen](const MessageBoxShown& box) { seen = box; };
        QVERIFY(!PrintCard(rig, pdf).previewed);
        QCOMPARE(seen.text, QString("Значення поза межами, які перевірка стерла б:\n"
                                    "РІВЕНЬ ГУЧНОСТІ,0..7: «8»\n\nКартку не надруковано."));
        QCOMPARE(seen.title, TMainForm::Caption());
        QCOMPARE(rig.sheet.StringGrid2.Cells(1, kRowVolume), "8");  // shown as it stands

        // Back in range, which leaves the password as the reason for the next refusal.
        rig.sheet.StringGrid2.SetCells(1, kRowVolume, "4");
        // Six characters but only five digits: the right length alone must not pass.
        rig.sheet.StringGrid2.SetCells(1, kRowPassword, "12345 ");
        // Cleared so that the first refusal's message cannot be taken for the second's.
        seen = {};
        QVERIFY(!PrintCard(rig, pdf).previewed);
        QVERIFY2(seen.text.startsWith("Пароль має складатися з шести цифр") &&
                     seen.text.endsWith("Картку не надруковано."),
                 qPrintable(seen.text));
        // Both refused attempts were given this path, so one check covers them.
        QVERIFY(!QFileInfo::exists(pdf));

        // With valid values the same window prints, so a refusal does not block later cards.
        // Nothing was exchanged here, hence the card gives the window's sheet as its source.
        rig.sheet.StringGrid2.SetCells(1, kRowPassword, "123456");
        const Printed printed = PrintCard(rig, pdf);
        QVERIFY(printed.previewed);
        QVERIFY2(printed.text.contains("аркуш у вікні"), qPrintable(printed.text));
    }
};

int main(int argc, char* argv[]) {
    return test::RunWindowTests<CardPrintTest>(argc, argv);
}

#include "card_print_test.moc"

/*
 * Fills in the texts a screen reader speaks for message boxes and for the main window's controls.
 * NameMessageBox derives a box's name from its icon and its description from its text.
 * TMainForm::NameForScreenReaders builds most of its texts out of captions already on the form.
 * Both copy what they read at the time of the call, so they belong after the captions, icon and
 * text are set, and a later change of caption needs a new call.
 */
#include "ui/AccessibleNames.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTextDocument>

#include "ui/ExchangePanel.h"
#include "ui/MainForm.h"
#include "ui/SheetGridView.h"
#include "ui_MainForm.h"

namespace de4 {
namespace {

// Plain text passes through untouched; only what Qt takes for rich text goes through a document,
// which drops the tags and decodes the entities.
QString PlainText(const QString& text) {
    if (!Qt::mightBeRichText(text)) {
        return text;
    }
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText().remove(QChar(0x2060));  // the word joiners of paths
}

}  // namespace

void NameMessageBox(QMessageBox& box) {
    switch (box.icon()) {
        case QMessageBox::Critical:
            box.setAccessibleName(QCoreApplication::translate("de4::MessageBox", "Помилка"));
            break;
        case QMessageBox::Warning:
            box.setAccessibleName(QCoreApplication::translate("de4::MessageBox", "Попередження"));
            break;
        case QMessageBox::Question:
            box.setAccessibleName(QCoreApplication::translate("de4::MessageBox", "Питання"));
            break;
        default:
            box.setAccessibleName(QCoreApplication::translate("de4::MessageBox", "Повідомлення"));
            break;
    }
    // Read once, here: a text set on the box after this call would leave the old description
    // behind.
    box.setAccessibleDescription(PlainText(box.text()));
}

// A tone box's caption is its frequency; the label under it says what it calls, and its
// group whether it is sent or received.
void TMainForm::NameForScreenReaders() {
    const QLabel* calls[] = {ui_->Label2, ui_->Label3, ui_->Label4, ui_->Label5,
                             ui_->Label6, ui_->Label7, ui_->Label8, ui_->Label9};
    // Boxes count from 1 and the array from 0, so box 1 takes Label2 and box 8 takes Label9. The
    // order of the labels in the array is the pairing. A tone box has to sit directly in a
    // QGroupBox, because the title is read from its parent.
    for (int box = 1; box <= 8; ++box) {
        QCheckBox* check = CheckBox(box);
        const auto* group = qobject_cast<const QGroupBox*>(check->parentWidget());
        // A caption "1000" over a label "A  B" gives "1000 Гц, A B": simplified() folds line
        // breaks and runs of spaces that serve only the layout.
        check->setAccessibleName(
            tr("%1 Гц, %2").arg(check->text(), calls[box - 1]->text().simplified()));
        check->setAccessibleDescription(group->title().simplified());
    }
    ui_->GroupBox2->setAccessibleName(ui_->GroupBox2->title().simplified());
    for (QRadioButton* port : {ui_->com1, ui_->com2}) {
        port->setAccessibleDescription(tr("Відкриває порт; пристрій вибирає контекстне меню"));
    }
    ui_->RadioButton1->setAccessibleDescription(tr("Станція УКХ: параметри і частоти каналів"));
    ui_->RadioButton2->setAccessibleDescription(tr("Станція КХ: параметри"));
    StringGrid2()->setAccessibleName(ui_->GroupBox3->title().simplified());
    StringGrid2()->setAccessibleDescription(tr("Назва і значення кожного параметра"));
    StringGrid1()->setAccessibleName(tr("Частоти каналів"));
    StringGrid1()->setAccessibleDescription(tr("Частоти прийому і передачі кожного каналу"));
    StringGrid1()->GridModel()->SetCornerNamesColumns(true);
    ui_->Panel1->setAccessibleName(tr("Канали"));
    ui_->Panel1->setAccessibleDescription(ui_->Label10->text() + QLatin1Char(' ') +
                                          ui_->Label11->text().simplified());
    panel_->setAccessibleName(tr("Обмін зі станцією"));
    panel_->setAccessibleDescription(tr("Що робить обмін зараз; Escape його скасовує"));
    ui_->MainMenu1->setAccessibleName(tr("Меню"));
}

}  // namespace de4

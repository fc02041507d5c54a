/*
 * Shows the differences between the sheet and a station's memory or a file, and lets the user take
 * single values over. Refresh compares the live sheet with the stored other side, fills the model,
 * restores the chosen row and updates summary and buttons. TakeCurrentRow only writes to the sheet
 * within a history step; the rows follow because the undo stack's index change calls Refresh, just
 * as undo and redo do. The sheet and the history are held by reference and must outlive the
 * dialog, while the other side is the dialog's own copy.
 */
#include "ui/CompareDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>
#include <string>

#include "ui/CompareModel.h"
#include "ui/MainForm.h"
#include "ui/SheetHistory.h"

namespace de4 {
namespace {

bool IsStation(const ComparedSource& source) {
    return source.kind == ComparedSource::Kind::Station;
}

}  // namespace

// Members are initialised in the order the class declares them. `other_` must stay declared before
// `model_`, whose column title is chosen by reading it; the moved-from parameter `other` is not to
// be used afterwards.
CompareDialog::CompareDialog(ParamSheet& sheet, SheetHistory& history, ComparedSource other,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      sheet_(sheet),
      history_(history),
      other_(std::move(other)),
      model_(new CompareModel(IsStation(other_) ? tr("Радіостанція") : tr("Файл"), this)),
      summary_(new QLabel(this)),
      table_(new QTableView(this)),
      take_(new QPushButton(tr("На аркуш"), this)),
      showPassword_(new QPushButton(tr("Показати пароль"), this)) {
    setObjectName(QStringLiteral("CompareDialog"));
    table_->setAccessibleName(tr("Аркуш і друга сторона, поле за полем"));
    setWindowTitle(IsStation(other_) ? tr("Порівняння з радіостанцією")
                                     : tr("Порівняння з файлом"));
    auto* source = new QLabel(
        IsStation(other_) ? tr("Аркуш і радіостанція на %1").arg(other_.name)
                          : tr("Аркуш і файл %1").arg(QDir::toNativeSeparators(other_.name)),
        this);
    // Plain text, so that a file name containing "<" or "&" is shown as it is and not read as
    // markup.
    source->setTextFormat(Qt::PlainText);
    source->setWordWrap(true);
    summary_->setObjectName(QStringLiteral("CompareSummary"));
    summary_->setTextFormat(Qt::PlainText);
    auto* note = new QLabel(
        other_.note + QLatin1Char('\n') + tr("Його порівняно так, як його завантажує «ЧИТАННЯ»."),
        this);
    note->setObjectName(QStringLiteral("CompareNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    // The label's text is never empty, as the fixed sentence is added even to an empty note.
    // Visibility therefore goes by the note itself.
    note->setVisible(!other_.note.isEmpty());

    table_->setObjectName(QStringLiteral("CompareTable"));
    // The view gets its selection model here, so the connection to currentRowChanged at the end of
    // the constructor has to come later.
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    QHeaderView* header = table_->horizontalHeader();
    header->setMinimumSectionSize(120);
    header->setSectionResizeMode(CompareModel::kField, QHeaderView::Stretch);
    header->setSectionResizeMode(CompareModel::kSheet, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(CompareModel::kOther, QHeaderView::ResizeToContents);
    table_->setMinimumSize(600, 220);

    take_->setObjectName(QStringLiteral("TakeButton"));
    take_->setAutoDefault(false);  // Enter closes; a value is taken only when asked
    take_->setToolTip(tr("Узяти значення вибраного рядка на аркуш"));
    showPassword_->setObjectName(QStringLiteral("ShowPasswordButton"));
    showPassword_->setCheckable(true);
    // Without this a QPushButton in a dialog becomes the default button once it has the focus, and
    // Enter would toggle the password instead of closing.
    showPassword_->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setText(tr("Закрити"));
    close->setDefault(true);
    buttons->addButton(take_, QDialogButtonBox::ActionRole);
    buttons->addButton(showPassword_, QDialogButtonBox::ActionRole);
    // The Close button has the reject role, so pressing it arrives as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(take_, &QPushButton::clicked, this, &CompareDialog::TakeCurrentRow);
    connect(showPassword_, &QPushButton::toggled, this, [this](bool show) {
        model_->SetShowPassword(show);
        showPassword_->setText(show ? tr("Сховати пароль") : tr("Показати пароль"));
    });

    // The window's undo and redo keys work here too; the rows follow every step.
    QUndoStack& stack = history_.Stack();
    QAction* undo = stack.createUndoAction(this, tr("Скасувати"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = stack.createRedoAction(this, tr("Повторити"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    addActions({undo, redo});
    // One connection serves a taken value, an undo and a redo alike, also when the step was made
    // by the shortcuts above.
    connect(&stack, &QUndoStack::indexChanged, this, &CompareDialog::Refresh);

    auto* lines = new QVBoxLayout(this);
    lines->addWidget(source);
    lines->addWidget(note);
    lines->addWidget(summary_);
    lines->addWidget(table_);
    lines->addWidget(buttons);
    // The first filling comes before the row signal is connected; Refresh updates the buttons
    // itself, so nothing is missed.
    Refresh();
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CompareDialog::UpdateButtons);
}

CompareDialog::~CompareDialog() = default;

void CompareDialog::Refresh() {
    // The chosen field stays chosen while it still differs.
    const FieldChange* chosen = model_->FieldAt(table_->currentIndex().row());
    // The key is copied before SetRecords, which replaces the comparison `chosen` points into and
    // resets the view's current index. Row numbers would not do, since rows move up when a field
    // above stops differing.
    const std::string key = chosen != nullptr ? std::string(chosen->field->key) : std::string();
    model_->SetRecords(ComparedOfSheet(sheet_), other_.record);
    int row = key.empty() ? -1 : model_->RowOf(key);
    // The chosen field no longer differs, or none was chosen: the first row takes its place. With
    // fields A, B and C listed and B taken over, the rows become A and C, and A is chosen. With no
    // rows left, `row` stays -1 and there is no current row.
    if (row < 0 && model_->rowCount() > 0) {
        row = 0;
    }
    if (row >= 0) {
        table_->setCurrentIndex(model_->index(row, CompareModel::kField));
    }
    summary_->setText(Summary());
    // Called directly as well, because the current row may be gone or may keep its number while
    // its content changed.
    UpdateButtons();
}

QString CompareDialog::Summary() const {
    const RecordComparison& comparison = model_->Comparison();
    if (comparison.Identical()) {
        return IsStation(other_) ? tr("Аркуш і радіостанція однакові.")
                                 : tr("Аркуш і файл однакові.");
    }
    // Fields and bytes the sheet does not show count alike: two fields and one byte give 3, the
    // number of rows in the table.
    const auto count = static_cast<int>(comparison.fields.size() + comparison.bytes.size());
    return tr("Відмінностей: %1").arg(count);
}

void CompareDialog::UpdateButtons() {
    // A byte's row has no sheet field to write to, and no current row gives row -1; FieldAt
    // returns nullptr for both, which disables the button.
    take_->setEnabled(model_->FieldAt(table_->currentIndex().row()) != nullptr);
}

bool CompareDialog::TakeCurrentRow() {
    // The same test as for the button, repeated because this method is public and can be called
    // without it.
    const FieldChange* change = model_->FieldAt(table_->currentIndex().row());
    if (change == nullptr) {
        return false;
    }
    // Copies: the step refreshes the rows, and with them what `change` points at.
    const SheetField& field = *change->field;
    const std::string value = change->after;
    const QString title = QString::fromStdString(SheetFieldTitle(field)).simplified();
    {
        // `taken` is made before the write and destroyed right after it, so the block bounds the
        // history step to this one value. The undo text carries the field's title.
        const SheetHistory::Change taken(history_, SheetChange::Taken,
                                         tr("на аркуш: %1").arg(title));
        SetSheetFieldValue(sheet_, field, value);
    }
    return true;
}

void ShowComparison(TMainForm& form, const ComparedSource& other) {
    CompareDialog dialog(form.Sheet(), form.History(), other, &form);
    // With the hook set, the dialog lives only until the hook returns, so the hook must not keep
    // the reference.
    if (CompareDialog::onShown) {
        CompareDialog::onShown(dialog);
        return;
    }
    dialog.exec();
}

}  // namespace de4

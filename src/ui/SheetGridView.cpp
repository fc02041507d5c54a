#include "ui/SheetGridView.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "ui/WindowZoom.h"

namespace de4 {
namespace {

// Set on an editor once the user has changed its text, cleared when the cell's text is
// put into it: only typed text goes back into the cell.
constexpr char kTypedProperty[] = "de4Typed";
// The cell's text when the editor opened on it, for Escape.
constexpr char kBeforeProperty[] = "de4Before";

// Headings sit below the rows' grid lines; the lines are one pixel.
constexpr int kGridLine = 1;

bool OnlyBlanks(const QString& text) {
    return text.trimmed().isEmpty();
}

// The sheet's masks take decimal digits only: any other character is refused.
bool MaskAdmits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// A key that types a character: printable text (not Enter, Tab or Escape), and no
// Control, Alt or Meta, which make it a shortcut.
bool TypesText(const QKeyEvent* event) {
    const QString text = event->text();
    constexpr Qt::KeyboardModifiers kShortcut =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & kShortcut);
}

// The in-place editor: a line edit with the cell's mask. A key whose character the mask
// refuses is dropped before the line edit sees it, so that it cannot take a selected
// value away. A text the mask cannot show (a loaded "2.5" in a two-digit row) is shown as
// the cell holds it, without the mask, until the first key that edits it: the mask then
// comes, empty, and the key goes into it. Right at the end of the text and Left at its
// start are left to the grid, which moves to the next cell.
class CellEditor final : public QLineEdit {
  public:
    CellEditor(QWidget* parent, QString mask) : QLineEdit(parent), mask_(std::move(mask)) {
        setFrame(false);
        setInputMask(mask_);
    }

    // Shows `text`, with the mask where it can show it.
    void Show(const QString& text) {
        const bool fits = mask_.isEmpty() || (text.size() <= MaskPositions() &&
                                              std::all_of(text.begin(), text.end(), [](QChar c) {
                                                  return c.isDigit() || c == QLatin1Char(' ');
                                              }));
        if (masked_ != fits) {
            masked_ = fits;
            setInputMask(fits ? mask_ : QString());
        }
        setText(text);
    }

    // The mask over an emptied text, as typing over the value begins; the cell takes it.
    void StartMasked() {
        if (masked_) {
            return;
        }
        masked_ = true;
        setInputMask(mask_);
        setText(QString());  // the mask would keep what of the old text it can show
        setCursorPosition(0);
        emit textEdited(displayText());
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (TypesText(event) && !MaskAdmits(event->text())) {
            event->accept();  // refused, and the value stays
            return;
        }
        if (event->matches(QKeySequence::Paste) &&
            !MaskAdmits(QApplication::clipboard()->text().trimmed())) {
            event->accept();
            return;
        }
        const bool atEnd = cursorPosition() == displayText().size();
        if (plain && !hasSelectedText() &&
            ((event->key() == Qt::Key_Right && atEnd) ||
             (event->key() == Qt::Key_Left && cursorPosition() == 0))) {
            event->ignore();  // the grid's: the next cell
            return;
        }
        if (TypesText(event) || event->key() == Qt::Key_Backspace ||
            event->key() == Qt::Key_Delete || event->matches(QKeySequence::Paste)) {
            StartMasked();
        }
        QLineEdit::keyPressEvent(event);
    }

  private:
    int MaskPositions() const {
        return static_cast<int>(std::count(mask_.begin(), mask_.end(), QLatin1Char('0')));
    }

    QString mask_;  // Qt's form of the cell's mask; empty for none
    bool masked_ = true;
};

void ShowCheckHint(QLineEdit* editor, const QString& hint) {
    QPalette pal = editor->palette();
    const QColor text =
        hint.isEmpty() ? QApplication::palette(editor).color(QPalette::Text) : QColor(Qt::red);
    if (pal.color(QPalette::Text) != text) {
        pal.setColor(QPalette::Text, text);
        editor->setPalette(pal);
    }
    editor->setToolTip(hint);
}

}  // namespace

QString QtInputMask(std::string_view cellMask) {
    if (cellMask.empty()) {
        return {};
    }
    QString mask;
    for (const char c : cellMask) {
        if (c == '9') {
            mask += QLatin1Char('0');
        } else {
            mask += QLatin1Char('\\');  // anything else stands for itself
            mask += QLatin1Char(c);
        }
    }
    return mask + QStringLiteral("; ");
}

// --- SelectCellModel ---------------------------------------------------------------

SelectCellModel::SelectCellModel(QAbstractItemModel* model, SheetGridView* view)
    : QItemSelectionModel(model, view), view_(view) {}

void SelectCellModel::setCurrentIndex(const QModelIndex& index,
                                      QItemSelectionModel::SelectionFlags command) {
    if (index.isValid() && index != currentIndex() && !view_->BeforeMove(index)) {
        return;
    }
    QItemSelectionModel::setCurrentIndex(index, command);
}

// --- CellEditDelegate --------------------------------------------------------------

CellEditDelegate::CellEditDelegate(SheetGridView* view) : QStyledItemDelegate(view), view_(view) {}

void CellEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (!SheetGridModel::IsFixed(index)) {
        QStyleOptionViewItem cell = option;
        const bool isCurrent = index == view_->currentIndex();
        if (view_->HasKeyboard()) {
            if (isCurrent) {
                cell.state |= QStyle::State_Selected;
            }
            if ((cell.state & QStyle::State_Selected) && !view_->CheckHint(index).isEmpty()) {
                // The checks' mark stays where the user looks: red under white.
                cell.palette.setColor(QPalette::Highlight, Qt::red);
                cell.palette.setColor(QPalette::HighlightedText, Qt::white);
            }
        } else {
            cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            // The view has laid the selection colour under selected cells already.
            painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
        }
        QStyledItemDelegate::paint(painter, cell, index);
        if (isCurrent && !view_->HasKeyboard()) {
            // Where the keyboard would come back to, without claiming it.
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
        return;
    }
    // Headings and titles look like header sections, inside the grid lines.
    QStyleOptionHeader header;
    header.initFrom(view_);
    header.state = QStyle::State_Enabled | QStyle::State_Raised;
    header.rect = option.rect;
    header.text = index.data(Qt::DisplayRole).toString();
    header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    header.orientation = Qt::Horizontal;
    header.position = QStyleOptionHeader::Middle;
    header.fontMetrics = option.fontMetrics;
    QStyle* style = view_->style();
    painter->save();
    painter->setFont(option.font);
    style->drawControl(QStyle::CE_HeaderSection, &header, painter, view_);
    // Leading blanks of titles such as " КАНАЛ 4" are part of the text: draw it as is.
    const QRect textRect = option.rect.adjusted(3, 0, -2, 0);
    painter->setPen(view_->palette().color(QPalette::Active, QPalette::ButtonText));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(header.text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

QWidget* CellEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                        const QModelIndex& index) const {
    std::string mask;
    if (view_->onGetEditMask) {
        view_->onGetEditMask(index.column(), index.row(), mask);
    }
    // The remembered cell may have moved: what the checks would wipe changes with it.
    view_->viewport()->update();
    auto* editor = new CellEditor(parent, QtInputMask(mask));
    // Every keystroke goes into the cell at once, so a move of the current cell checks
    // what the user typed. Program writes do not emit textEdited; undo and redo do.
    connect(editor, &QLineEdit::textEdited, this, [this, editor] {
        editor->setProperty(kTypedProperty, true);
        emit const_cast<CellEditDelegate*>(this)->commitData(editor);
        view_->viewport()->update();  // the checks' verdict may have changed
    });
    return editor;
}

void CellEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = dynamic_cast<CellEditor*>(editor);
    if (line == nullptr) {
        return;
    }
    const QString text = index.data(Qt::EditRole).toString();
    ShowCheckHint(line, view_->CheckHint(index));
    if (!line->property(kBeforeProperty).isValid()) {
        // The editor opens on the cell.
        line->setProperty(kBeforeProperty, text);
        line->Show(text);
        line->setProperty(kTypedProperty, false);
        return;
    }
    // The editor's own keystrokes come back here through the cell; setting the same text
    // again would move the cursor to the end and lose the next keystroke's place.
    if (line->displayText() != text) {
        // A program write under the open editor. A wiped value (nothing but blanks) goes
        // back in the editor's form, a blank in every position; any other text is kept as
        // written, as the mask might not be able to show it.
        line->Show(text);
        line->setProperty(kTypedProperty, OnlyBlanks(text));
    }
}

void CellEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) {
        return;
    }
    // Only what the user typed goes back. An editor opened and closed without a keystroke
    // leaves the cell as it was: the mask may not be able to show a loaded text ("7.5" in
    // a two-digit row shows as "75"), and even one it can show would come back padded
    // ("5" as "5 "). A program write shown in the editor clears the flag again.
    if (!line->property(kTypedProperty).toBool()) {
        return;
    }
    // displayText() keeps a blank in every empty position ("5 " for a 5 typed into a
    // two-position cell); text() would strip them.
    model->setData(index, line->displayText(), Qt::EditRole);
}

// --- SheetGridView -----------------------------------------------------------------

SheetGridView::SheetGridView(QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsMovable(false);
        header->setSectionsClickable(false);
        header->setMinimumSectionSize(1);
    }
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    // Column 0 carries the titles and stays in view; the value column simply ends at the
    // grid's right edge.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new CellEditDelegate(this));
}

void SheetGridView::SetGrid(TStringGrid& grid) {
    QItemSelectionModel* oldSelection = selectionModel();
    model_ = new SheetGridModel(grid, this);
    model_->checkHint = [this](const QModelIndex& index) { return CheckHint(index); };
    setModel(model_);
    setSelectionModel(new SelectCellModel(model_, this));
    delete oldSelection;
    // The start position of the current cell is not a move: bypass the check.
    selectionModel()->QItemSelectionModel::setCurrentIndex(model_->index(1, 1),
                                                           QItemSelectionModel::NoUpdate);
}

void SheetGridView::SetDefaultSizes(int colWidth, int rowHeight) {
    colWidth_ = colWidth;
    rowHeight_ = rowHeight;
    rowHeights_.assign(model_ != nullptr ? static_cast<std::size_t>(model_->rowCount()) : 0,
                       rowHeight);
    ApplySizes();
}

void SheetGridView::SetRowHeight(int row, int height) {
    if (row >= 0 && static_cast<std::size_t>(row) < rowHeights_.size()) {
        rowHeights_[static_cast<std::size_t>(row)] = std::max(height, 0);
    }
    if (height <= 0) {
        setRowHidden(row, true);
        return;
    }
    setRowHidden(row, false);
    setRowHeight(row, Zoomed(height, zoom_) + kGridLine);
}

int SheetGridView::RowHeight(int row) const {
    if (isRowHidden(row)) {
        return 0;
    }
    if (row >= 0 && static_cast<std::size_t>(row) < rowHeights_.size()) {
        return rowHeights_[static_cast<std::size_t>(row)];
    }
    return rowHeight(row) - kGridLine;
}

void SheetGridView::SetZoom(int percent) {
    if (percent != zoom_) {
        zoom_ = percent;
        ApplySizes();
    }
}

void SheetGridView::ApplySizes() {
    horizontalHeader()->setDefaultSectionSize(Zoomed(colWidth_, zoom_));
    verticalHeader()->setDefaultSectionSize(Zoomed(rowHeight_, zoom_) + kGridLine);
    if (model_ == nullptr) {
        return;
    }
    for (int col = 0; col < model_->columnCount(); ++col) {
        setColumnWidth(col, Zoomed(colWidth_, zoom_));
    }
    for (int row = 0; row < model_->rowCount(); ++row) {
        const int height = static_cast<std::size_t>(row) < rowHeights_.size()
                               ? rowHeights_[static_cast<std::size_t>(row)]
                               : rowHeight_;
        if (height > 0) {
            setRowHeight(row, Zoomed(height, zoom_) + kGridLine);
        }
    }
}

bool SheetGridView::HasKeyboard() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == this || isAncestorOf(focus));
}

QString SheetGridView::CheckHint(const QModelIndex& index) const {
    if (!onCheckHint || !index.isValid() || SheetGridModel::IsFixed(index)) {
        return {};
    }
    return onCheckHint(index.column(), index.row());
}

void SheetGridView::CellChanged(int col, int row) {
    if (model_ != nullptr) {
        model_->CellChanged(col, row);
    }
}

bool SheetGridView::BeforeMove(const QModelIndex& target) {
    if (SheetGridModel::IsFixed(target)) {
        return false;  // headings are never current
    }
    bool canSelect = true;
    if (onSelectCell) {
        onSelectCell(target.column(), target.row(), canSelect);
    }
    return canSelect;
}

void SheetGridView::keyPressEvent(QKeyEvent* event) {
    const bool idle = state() != QAbstractItemView::EditingState && currentIndex().isValid();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Enter opens the editor on the current cell, as F2 does; in the editor it closes it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && idle) {
        edit(currentIndex(), QAbstractItemView::EditKeyPressed, event);
        event->accept();
        return;
    }
    if (idle && plain && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        EmptyCurrentCell(event->key() == Qt::Key_Backspace);
        event->accept();
        return;
    }
    if (idle && TypesText(event) && !MaskAdmits(event->text())) {
        // No editor for a key the mask refuses (nor a jump to a cell that begins with it).
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void SheetGridView::EmptyCurrentCell(bool keepEditing) {
    const QModelIndex cell = currentIndex();
    if (!edit(cell, QAbstractItemView::EditKeyPressed, nullptr)) {
        return;
    }
    auto* editor = dynamic_cast<CellEditor*>(indexWidget(cell));
    if (editor == nullptr) {
        return;
    }
    // As the user would empty it: the editor's text selected and deleted, which reaches
    // the cell like any keystroke.
    editor->StartMasked();
    editor->selectAll();
    editor->del();
    editor->setCursorPosition(0);
    if (!keepEditing) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void SheetGridView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    viewport()->update();
}

void SheetGridView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void SheetGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        // Escape: the cell as it was when the editor opened. The cell has taken every
        // keystroke, so it is written back (only when the user typed: an untyped editor
        // changed nothing).
        const QModelIndex cell = currentIndex();
        const QVariant before = editor->property(kBeforeProperty);
        const bool typed = editor->property(kTypedProperty).toBool();
        QTableView::closeEditor(editor, hint);
        if (typed && before.isValid() && model_ != nullptr && cell.isValid() &&
            cell.data(Qt::EditRole) != before) {
            model_->setData(cell, before, Qt::EditRole);
        }
        return;
    }
    // Tab in an open editor leaves the grid for the next control, as it does without one;
    // the item view would move to the next cell instead.
    if (hint == QAbstractItemDelegate::EditNextItem ||
        hint == QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void SheetGridView::updateGeometries() {
    QTableView::updateGeometries();
    horizontalScrollBar()->setRange(0, 0);
}

}  // namespace de4

#include "ui/SheetGridView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

namespace de4 {
namespace {

// Set on an editor once the user has changed its text, cleared when the cell's text is
// put into it: only typed text goes back into the cell.
constexpr char kTypedProperty[] = "de4Typed";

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

// --- TSelectCellModel ---------------------------------------------------------------

TSelectCellModel::TSelectCellModel(QAbstractItemModel* model, TSheetGridView* view)
    : QItemSelectionModel(model, view), view_(view) {}

void TSelectCellModel::setCurrentIndex(const QModelIndex& index,
                                       QItemSelectionModel::SelectionFlags command) {
    if (index.isValid() && index != currentIndex() && !view_->BeforeMove(index)) {
        return;
    }
    QItemSelectionModel::setCurrentIndex(index, command);
}

// --- TCellEditDelegate --------------------------------------------------------------

TCellEditDelegate::TCellEditDelegate(TSheetGridView* view)
    : QStyledItemDelegate(view), view_(view) {}

void TCellEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (!TSheetGridModel::IsFixed(index)) {
        QStyledItemDelegate::paint(painter, option, index);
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

QWidget* TCellEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                         const QModelIndex& index) const {
    std::string mask;
    if (view_->onGetEditMask) {
        view_->onGetEditMask(index.column(), index.row(), mask);
    }
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setInputMask(QtInputMask(mask));
    // Every keystroke goes into the cell at once, so a move of the current cell checks
    // what the user typed. Program writes do not emit textEdited; undo and redo do.
    connect(editor, &QLineEdit::textEdited, this, [this, editor] {
        editor->setProperty(kTypedProperty, true);
        emit const_cast<TCellEditDelegate*>(this)->commitData(editor);
    });
    return editor;
}

void TCellEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) {
        return;
    }
    const QString text = index.data(Qt::EditRole).toString();
    // The editor's own keystrokes come back here through the cell; setting the same text
    // again would move the cursor to the end and lose the next keystroke's place.
    if (line->displayText() != text) {
        line->setText(text);
        line->setProperty(kTypedProperty, false);
    }
}

void TCellEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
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

// --- TSheetGridView -----------------------------------------------------------------

TSheetGridView::TSheetGridView(QWidget* parent) : QTableView(parent) {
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
    setItemDelegate(new TCellEditDelegate(this));
}

void TSheetGridView::SetGrid(TStringGrid& grid) {
    QItemSelectionModel* oldSelection = selectionModel();
    model_ = new TSheetGridModel(grid, this);
    setModel(model_);
    setSelectionModel(new TSelectCellModel(model_, this));
    delete oldSelection;
    // The start position of the current cell is not a move: bypass the check.
    selectionModel()->QItemSelectionModel::setCurrentIndex(model_->index(1, 1),
                                                           QItemSelectionModel::NoUpdate);
}

void TSheetGridView::SetDefaultSizes(int colWidth, int rowHeight) {
    horizontalHeader()->setDefaultSectionSize(colWidth);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    if (model_ != nullptr) {
        for (int col = 0; col < model_->columnCount(); ++col) {
            setColumnWidth(col, colWidth);
        }
        for (int row = 0; row < model_->rowCount(); ++row) {
            setRowHeight(row, rowHeight);
        }
    }
}

void TSheetGridView::SetRowHeight(int row, int height) {
    if (height <= 0) {
        setRowHidden(row, true);
        return;
    }
    setRowHidden(row, false);
    setRowHeight(row, height);
}

void TSheetGridView::CellChanged(int col, int row) {
    if (model_ != nullptr) {
        model_->CellChanged(col, row);
    }
}

bool TSheetGridView::BeforeMove(const QModelIndex& target) {
    if (TSheetGridModel::IsFixed(target)) {
        return false;  // headings are never current
    }
    bool canSelect = true;
    if (onSelectCell) {
        onSelectCell(target.column(), target.row(), canSelect);
    }
    return canSelect;
}

void TSheetGridView::keyPressEvent(QKeyEvent* event) {
    // Enter opens the editor on the current cell, as F2 does; in the editor it closes it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
        edit(currentIndex(), QAbstractItemView::EditKeyPressed, event);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TSheetGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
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

void TSheetGridView::updateGeometries() {
    QTableView::updateGeometries();
    horizontalScrollBar()->setRange(0, 0);
}

}  // namespace de4

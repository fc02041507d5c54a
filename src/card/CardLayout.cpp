/*
 * Measures wrapped text first and draws it afterwards, so that the height of a row is known before
 * a place is chosen for it. A RowBlock wraps each cell into a TextBlock and takes the tallest as
 * its height. Flow keeps the position on the current page, asks the row how much of it fits, draws
 * that part and goes on to the next page with the rest. Blocks are laid out for the canvas's
 * device, and their coordinates are in that device's units.
 */
#include "card/CardLayout.h"

#include <QTextOption>
#include <algorithm>
#include <limits>
#include <utility>

namespace de4::card {
namespace {

QFont Font(const QStringList& families, double points, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Laid out by the fonts' own metrics, the same on paper as on every screen.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

}  // namespace

QFont SansFont(double points, bool bold) {
    return Font({QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")}, points, bold);
}

QFont MonoFont(double points, bool bold) {
    return Font({QStringLiteral("DejaVu Sans Mono")}, points, bold);
}

// ---- TextBlock ----

TextBlock::TextBlock(const QString& text, const QFont& font, double width, QPaintDevice& device,
                     Qt::Alignment align)
    : layout_(std::make_unique<QTextLayout>(text, font, &device)) {
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_->setTextOption(option);
    // Keeps the layout's data after endLayout, which Qt otherwise mostly drops; the lines are
    // drawn later, possibly in several parts.
    layout_->setCacheEnabled(true);
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        // A cell narrower than its padding gives a negative width: 3 with a padding of 2 on each
        // side leaves -1, which is raised to 1. The width must be set before the height is read,
        // as it decides what the line holds.
        line.setLineWidth(std::max(width, 1.0));
        line.setPosition(QPointF(0, height_));
        height_ += line.height();
    }
    layout_->endLayout();
}

int TextBlock::LineCount() const {
    return layout_->lineCount();
}

double TextBlock::LineTop(int line) const {
    return layout_->lineAt(line).y();
}

double TextBlock::LineBottom(int line) const {
    const QTextLine l = layout_->lineAt(line);
    return l.y() + l.height();
}

void TextBlock::DrawLines(QPainter& painter, QPointF origin, int first, int last) const {
    for (int i = first; i < last; ++i) {
        layout_->lineAt(i).draw(&painter, origin);
    }
}

void TextBlock::Draw(QPainter& painter, QPointF origin) const {
    DrawLines(painter, origin, 0, LineCount());
}

// ---- RowBlock ----

RowBlock::RowBlock(const std::vector<Cell>& cells, QPaintDevice& device, double padX, double padY)
    : cells_(cells), padY_(padY), padX_(padX) {
    texts_.reserve(cells_.size());
    double tallest = 0;
    for (const Cell& cell : cells_) {
        texts_.emplace_back(cell.text, cell.font, cell.width - 2 * padX, device, cell.align);
        tallest = std::max(tallest, texts_.back().Height());
    }
    height_ = tallest + 2 * padY;
}

double RowBlock::Width() const {
    double width = 0;
    for (const Cell& cell : cells_) {
        width += cell.width;
    }
    return width;
}

// Positions count from the top of the whole row, padding included. With a padding of 2 and three
// lines of 10, the lines start at 2, 12 and 22 and the row is 34 high. From 0 with room for 25,
// the third line would end at 32, so the part ends at 22; the next call starts there and returns
// 34 once the rest fits.
double RowBlock::SplitWithin(double from, double room) const {
    const double end = from + room;
    if (end >= height_) {
        return height_;
    }
    // The part ends above the first line, in any cell, that would cross `end`; when none
    // does, only the padding below the last lines is left, and the row ends here.
    double split = height_;
    for (const TextBlock& text : texts_) {
        for (int i = 0; i < text.LineCount(); ++i) {
            const double top = padY_ + text.LineTop(i);
            if (top >= from && padY_ + text.LineBottom(i) > end) {
                split = std::min(split, top);
                break;
            }
        }
    }
    return split > from ? split : from;
}

void RowBlock::Draw(QPainter& painter, QPointF topLeft, bool frame, double from, double to) const {
    double x = topLeft.x();
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        const Cell& cell = cells_[c];
        const QRectF box(x, topLeft.y(), cell.width, to - from);
        // The fill comes first, then the frame and the text, so that the shade covers neither.
        if (cell.shaded) {
            painter.fillRect(box, kShade);
        }
        if (frame) {
            painter.setPen(QPen(kRule, 0));
            painter.drawRect(box);
        }
        // The lines that lie in the part, each where it stands in the row.
        const TextBlock& text = texts_[c];
        int first = 0;
        // The half unit of tolerance here and below keeps rounding from dropping a line that
        // starts or ends right at the edge of the part.
        while (first < text.LineCount() && padY_ + text.LineTop(first) < from - 0.5) {
            ++first;
        }
        int last = first;
        while (last < text.LineCount() && padY_ + text.LineBottom(last) <= to + 0.5) {
            ++last;
        }
        painter.setPen(cell.color);
        // Subtracting `from` moves the row up, so that the part begins at `topLeft`: in a part
        // from 22, a line that starts at 22 in the row is drawn at the very top.
        text.DrawLines(painter, QPointF(x + padX_, topLeft.y() + padY_ - from), first, last);
        x += cell.width;
    }
}

// ---- Flow ----

Flow::Flow(PageCanvas& canvas, const QString& footer, std::function<void(Flow&)> onNewPage)
    : canvas_(canvas), footer_(footer), onNewPage_(std::move(onNewPage)) {
    // The flow opens its first page itself and does not call `onNewPage` for it, so the caller
    // draws that page's head. The canvas is held by reference and must outlive the flow.
    canvas_.NextPage();
    StartPage();
}

void Flow::StartPage() {
    area_ = canvas_.Area();
    const TextBlock footer(footer_, SansFont(7.5), area_.width(), canvas_.Device());
    // The footer's height is measured on each page, so a footer that wraps leaves less room for
    // rows. With the area ending at 287 mm and a footer of 3 mm, rows end at 281, the rule stands
    // at 282.5 and the footer starts at 284.
    bottom_ = area_.bottom() - footer.Height() - canvas_.Mm(3);
    QPainter& painter = canvas_.Painter();
    painter.setPen(QPen(kRule, 0));
    painter.drawLine(QPointF(area_.left(), bottom_ + canvas_.Mm(1.5)),
                     QPointF(area_.right(), bottom_ + canvas_.Mm(1.5)));
    painter.setPen(kInk);
    footer.Draw(painter, QPointF(area_.left(), area_.bottom() - footer.Height()));
    y_ = area_.top();
    top_ = true;
}

// Stops at the bottom and does not turn the page; the next Take or Row does that when its content
// does not fit.
void Flow::Skip(double height) {
    if (!top_) {
        y_ = std::min(y_ + height, bottom_);
    }
}

// `onNewPage` may place its heading through this same flow, which clears `top_`. Setting it again
// afterwards also keeps Row from looping: a part that does not fit below the heading is then
// placed anyway instead of breaking to new pages without end.
void Flow::Break() {
    canvas_.NextPage();
    StartPage();
    if (onNewPage_) {
        onNewPage_(*this);
        top_ = true;  // what heads the page takes no gap after it
    }
}

double Flow::Take(double height) {
    if (!Fits(height) && !top_) {
        Break();
    }
    const double top = y_;
    y_ += height;
    top_ = false;
    return top;
}

void Flow::Row(const RowBlock& row, bool frame) {
    // The row moves on whole only if an empty page could hold it. A taller one has to be split in
    // any case, so it starts here and uses the room that is left.
    if (!Fits(row.Height()) && !top_ && row.Height() <= bottom_ - area_.top()) {
        Break();
    }
    double from = 0;
    while (from < row.Height()) {
        double to = row.SplitWithin(from, bottom_ - y_);
        if (to <= from) {
            if (!top_) {
                Break();
                continue;
            }
            // Unlimited room makes SplitWithin return the row's full height, so all that remains
            // is drawn on this page and the loop ends.
            to = row.SplitWithin(from,
                                 std::numeric_limits<double>::max());  // a line taller than a page
        }
        row.Draw(canvas_.Painter(), QPointF(area_.left(), y_), frame, from, to);
        y_ += to - from;
        top_ = false;
        from = to;
        if (from < row.Height()) {
            Break();
        }
    }
}

}  // namespace de4::card

// The pieces the card and the summary are laid out with: the fonts, texts wrapped to a
// width, rows of such texts side by side, and a flow that places rows down the pages,
// going on to the next page where a row does not fit.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextLayout>
#include <functional>
#include <memory>
#include <vector>

#include "card/CardPainter.h"

namespace de4::card {

// Nimbus Sans, and DejaVu Sans for what it lacks (the check boxes); DejaVu Sans Mono for
// hashes. Both are the fonts the package depends on.
QFont SansFont(double points, bool bold = false);
QFont MonoFont(double points, bool bold = false);

inline const QColor kInk(0, 0, 0);
inline const QColor kRed(190, 0, 0);
inline const QColor kRule(110, 110, 110);
inline const QColor kShade(232, 232, 232);

// A text wrapped to a width: at word boundaries, and anywhere in a word longer than the
// width, so that nothing runs past it.
class TextBlock {
  public:
    TextBlock(const QString& text, const QFont& font, double width, QPaintDevice& device,
              Qt::Alignment align = Qt::AlignLeft);

    double Height() const { return height_; }
    int LineCount() const;
    double LineTop(int line) const;
    double LineBottom(int line) const;
    // Draws lines [first, last) with the block's top at `origin`.
    void DrawLines(QPainter& painter, QPointF origin, int first, int last) const;
    void Draw(QPainter& painter, QPointF origin) const;

  private:
    std::unique_ptr<QTextLayout> layout_;
    double height_ = 0;
};

struct Cell {
    QString text;
    QFont font;
    double width = 0;
    QColor color = kInk;
    Qt::Alignment align = Qt::AlignLeft;
    bool shaded = false;  // a heading cell, filled as the window's fixed cells are
};

// Cells side by side, each its text wrapped inside its padding; as high as the highest.
class RowBlock {
  public:
    RowBlock(const std::vector<Cell>& cells, QPaintDevice& device, double padX, double padY);

    double Height() const { return height_; }
    double Width() const;
    // Where the part of the row from `from` (0 is its top) may end within `room`: at the
    // last line break of all its cells that fits. Returns `from` when not one line fits.
    double SplitWithin(double from, double room) const;
    // Draws the part [from, to) of the row with that part's top at `topLeft`, each cell
    // framed when `frame`.
    void Draw(QPainter& painter, QPointF topLeft, bool frame, double from, double to) const;
    void Draw(QPainter& painter, QPointF topLeft, bool frame) const {
        Draw(painter, topLeft, frame, 0, height_);
    }

  private:
    std::vector<Cell> cells_;
    std::vector<TextBlock> texts_;
    double padY_;
    double padX_;
    double height_ = 0;
};

// Places rows from the top of the area down, one page after another. The footer stands at
// the foot of each page; `onNewPage` draws what heads each page after the first.
class Flow {
  public:
    Flow(PageCanvas& canvas, const QString& footer, std::function<void(Flow&)> onNewPage);

    PageCanvas& Canvas() { return canvas_; }
    QPaintDevice& Device() { return canvas_.Device(); }
    double Mm(double mm) const { return canvas_.Mm(mm); }
    double Left() const { return area_.left(); }
    double Width() const { return area_.width(); }
    double Y() const { return y_; }

    // A gap of `height`; none at the top of a page.
    void Skip(double height);
    // Whether `height` fits below the flow on this page.
    bool Fits(double height) const { return y_ + height <= bottom_ + 0.5; }
    // Goes on at the top of the next page.
    void Break();
    // Room for `height` on one page, on the next one when it does not fit here; returns
    // its top. A height taller than a page gets a page of its own.
    double Take(double height);
    // A row, on the next page when it does not fit here but a page holds it, else split
    // between its lines over as many pages as it needs.
    void Row(const RowBlock& row, bool frame);

  private:
    void StartPage();

    PageCanvas& canvas_;
    QString footer_;
    std::function<void(Flow&)> onNewPage_;
    QRectF area_;
    double bottom_ = 0;
    double y_ = 0;
    bool top_ = true;  // nothing placed on this page yet
};

}  // namespace de4::card

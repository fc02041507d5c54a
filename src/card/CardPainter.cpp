/*
 * Draws station cards and fleet summaries by measuring blocks of text and handing them down a
 * Flow, which places them on the pages of a PageCanvas. DrawCard and DrawFleetSummary each make a
 * Flow with a footer and a callback that heads the pages that follow, then add the parts in the
 * order they stand on paper. Simple lines and table rows go through Flow::Row. The large hash
 * digits and the whole sheet ask Flow::Take for their height in one piece and are then drawn at
 * computed positions, so what is measured and what is drawn must agree.
 */
#include "card/CardPainter.h"

#include <algorithm>

#include "card/CardLayout.h"

namespace de4::card {

// ---- PageCanvas ----

PageCanvas::PageCanvas(QPagedPaintDevice& device) : device_(device), painter_(&device) {
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
}

// An inch is 25.4 mm, so at 1200 dots per inch 1 mm is about 47.2 units. The vertical resolution
// serves widths as well as heights.
double PageCanvas::Mm(double mm) const {
    return mm * device_.logicalDpiY() / 25.4;
}

// The origin is 0, 0 because a paged device's coordinates begin at the corner of the margins
// unless it is in full-page mode; adding the margins here would count them twice.
QRectF PageCanvas::Area() const {
    return QRectF(0, 0, device_.width(), device_.height());
}

// The device has its first page as soon as painting begins, so the first call only counts it;
// newPage there would leave a blank sheet in front. The count decides, not what was drawn: two
// calls in a row leave an empty page.
int PageCanvas::NextPage() {
    if (page_ > 0) {
        device_.newPage();
    }
    return ++page_;
}

namespace {

// Text sizes, in points.
constexpr double kBody = 9.5;
constexpr double kSmall = 8.5;
constexpr double kHeading = 11;

// The padding of a grid cell and of a line of text, in millimetres.
constexpr double kCellPadX = 1.4;
constexpr double kCellPadY = 0.8;

QColor ColorOf(Mark mark) {
    return mark == Mark::Bad ? kRed : kInk;
}

// A line of text across the flow.
void Paragraph(Flow& flow, const QString& text, const QFont& font, QColor color = kInk) {
    flow.Row(RowBlock({{text, font, flow.Width(), color}}, flow.Device(), 0, flow.Mm(0.4)), false);
}

// A title and its value beside it, the value wrapped in its column.
void TitledLine(Flow& flow, const Line& line, double titleWidth) {
    // The two columns share the flow's width, so `titleWidth` must be less than it. A Bad mark
    // reddens the value and leaves the title in ink.
    flow.Row(
        RowBlock({{line.title, SansFont(kBody, true), titleWidth},
                  {line.value, SansFont(kBody), flow.Width() - titleWidth, ColorOf(line.mark)}},
                 flow.Device(), 0, flow.Mm(0.6)),
        false);
}

// Columns of a grid, widths in millimetres.
std::vector<double> Widths(Flow& flow, std::initializer_list<double> mm) {
    std::vector<double> widths;
    for (const double w : mm) {
        widths.push_back(flow.Mm(w));
    }
    return widths;
}

// A row of a grid: the headings, or a row whose first cell is shaded as the window's
// fixed column is.
RowBlock GridRow(Flow& flow, const std::vector<QString>& texts, const std::vector<double>& widths,
                 bool heading) {
    // `texts` sets the number of cells, and `widths` is read by the same index unchecked, so it
    // needs at least as many entries.
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Cell cell{texts[i], SansFont(kBody, heading), widths[i]};
        cell.shaded = heading || i == 0;
        cells.push_back(cell);
    }
    return RowBlock(cells, flow.Device(), flow.Mm(kCellPadX), flow.Mm(kCellPadY));
}

// ---- the card's parts ----

void DrawHeading(Flow& flow, const StationCard& card) {
    Paragraph(flow, card.title, SansFont(15, true));
    flow.Skip(flow.Mm(1.5));
    flow.Row(RowBlock({{card.label.title, SansFont(13, true), flow.Mm(22)},
                       {card.label.value, SansFont(13, true), flow.Width() - flow.Mm(22)}},
                      flow.Device(), 0, flow.Mm(0.5)),
             false);
}

// The large digits are placed with Take and Draw rather than Row, because the strike-through has
// to know where they landed.
void DrawHash(Flow& flow, const HashView& hash) {
    const QColor color = hash.trusted ? kInk : kRed;
    flow.Skip(flow.Mm(3));
    Paragraph(flow, hash.caption, SansFont(kSmall));
    const QFont bigFont = MonoFont(34, true);
    const RowBlock big({{hash.hex.left(8), bigFont, flow.Width(), color}}, flow.Device(), 0, 0);
    const double top = flow.Take(big.Height());
    QPainter& painter = flow.Canvas().Painter();
    big.Draw(painter, QPointF(flow.Left(), top), false);
    if (!hash.trusted) {
        // Struck through: these digits do not vouch for the station.
        const double width =
            QFontMetricsF(bigFont, &flow.Device()).horizontalAdvance(hash.hex.left(8));
        // A little below the middle of the block: with the top at 1000 and a height of 600 the
        // line runs at 1330. It ends with the last digit, not at the flow's edge.
        const double y = top + big.Height() * 0.55;
        painter.setPen(QPen(kRed, flow.Mm(0.8)));
        painter.drawLine(QPointF(flow.Left(), y), QPointF(flow.Left() + width, y));
    }
    Paragraph(flow, hash.hex, MonoFont(9.5), color);
    if (!hash.trusted) {
        Paragraph(flow, hash.warning, SansFont(kBody, true), kRed);
    }
    for (const Line& line : hash.details) {
        TitledLine(flow, line, flow.Mm(40));
    }
}

// A frame with its title on its top edge, as a group box has.
void GroupFrame(Flow& flow, const QRectF& box, const QString& title, const QFont& font) {
    QPainter& painter = flow.Canvas().Painter();
    const TextBlock text(title, font, box.width() - flow.Mm(4), flow.Device());
    // The frame's top edge is lowered by half the title's height so that it meets the middle of
    // the title: for a title 4 mm high, the edge lies 2 mm below the top of `box`.
    const double half = text.Height() / 2;
    painter.setPen(QPen(kRule, 0));
    painter.drawRect(box.adjusted(0, half, 0, 0));
    // The title on a gap in the top edge.
    const double width = QFontMetricsF(font, &flow.Device()).horizontalAdvance(title);
    // Painted after the frame and before the title, or the edge would run through the words. The
    // gap begins 0.5 mm before the text and ends 0.5 mm after it. The cap keeps 1.5 mm of edge at
    // both corners under a long title: in a box 34 mm wide the gap runs at most from 1.5 to 32.5
    // mm.
    painter.fillRect(QRectF(box.left() + flow.Mm(1.5), box.top(),
                            std::min(width + flow.Mm(1), box.width() - flow.Mm(3)), text.Height()),
                     Qt::white);
    painter.setPen(kInk);
    text.Draw(painter, QPointF(box.left() + flow.Mm(2), box.top()));
}

// The tone calls of one group: four check boxes, each with its caption, the label under it.
void DrawTones(Flow& flow, const QRectF& box, const ToneGroup& group, double titleHeight) {
    GroupFrame(flow, box, group.title, SansFont(kBody));
    QPainter& painter = flow.Canvas().Painter();
    // 2 mm are left free at either side. A group 70 mm wide gives four columns of 16.5 mm.
    const double column = (box.width() - flow.Mm(4)) / 4;
    for (std::size_t i = 0; i < group.boxes.size(); ++i) {
        const ToneBox& tone = group.boxes[i];
        const double x = box.left() + flow.Mm(2) + column * static_cast<double>(i);
        // The check box is a character at the head of the caption, so it is measured, wrapped and
        // scaled with the text.
        const QString check = tone.checked ? QStringLiteral("\u2612 ") : QStringLiteral("\u2610 ");
        const TextBlock caption(check + tone.caption, SansFont(kBody), column, flow.Device());
        const TextBlock label(tone.label, SansFont(kBody), column, flow.Device());
        const double y = box.top() + titleHeight + flow.Mm(1);
        painter.setPen(kInk);
        caption.Draw(painter, QPointF(x, y));
        label.Draw(painter, QPointF(x, y + caption.Height() + flow.Mm(0.8)));
    }
}

void DrawBand(Flow& flow, const QRectF& box, const Line& band, double titleHeight) {
    GroupFrame(flow, box, band.title, SansFont(kBody));
    const TextBlock value(band.value, SansFont(14, true), box.width() - flow.Mm(4), flow.Device(),
                          Qt::AlignHCenter);
    flow.Canvas().Painter().setPen(kInk);
    // Centred in what is left under the title: in a box 20 mm high with a title of 4 and a value
    // of 6, the value starts at 9 mm and has 5 mm free above and below.
    value.Draw(
        flow.Canvas().Painter(),
        QPointF(box.left() + flow.Mm(2),
                box.top() + titleHeight + (box.height() - titleHeight - value.Height()) / 2));
}

// Rows drawn one under the other from `topLeft`; returns their height.
double DrawRows(QPainter& painter, QPointF topLeft, const std::vector<RowBlock>& rows) {
    // Nothing here looks for the page's end, as DrawTable does: the caller must have taken the
    // rows' height from the flow first.
    double y = topLeft.y();
    for (const RowBlock& row : rows) {
        row.Draw(painter, QPointF(topLeft.x(), y), true);
        y += row.Height();
    }
    return y - topLeft.y();
}

// Adds up the same steps DrawRows makes, so that DrawSheet can reserve the space before the rows
// are drawn.
double HeightOf(const std::vector<RowBlock>& rows) {
    double height = 0;
    for (const RowBlock& row : rows) {
        height += row.Height();
    }
    return height;
}

std::vector<RowBlock> SettingsRows(Flow& flow, const SheetView& sheet) {
    // The two columns add up to the 100 mm that DrawSheet keeps for the left side; change them
    // together.
    const std::vector<double> widths = Widths(flow, {70, 30});
    std::vector<RowBlock> rows;
    rows.push_back(
        GridRow(flow, {sheet.settingsHeadings[0], sheet.settingsHeadings[1]}, widths, true));
    for (const Line& line : sheet.settings) {
        rows.push_back(GridRow(flow, {line.title, line.value}, widths, false));
    }
    return rows;
}

std::vector<RowBlock> ChannelRows(Flow& flow, const SheetView& sheet) {
    // 74 mm in all, which is just the inside of the panel on a flow 180 mm wide: 180 - 100 - 4
    // leaves 76, less 1 mm at each side.
    const std::vector<double> widths = Widths(flow, {24, 25, 25});
    std::vector<RowBlock> rows;
    if (sheet.channels.empty()) {
        return rows;
    }
    const auto& h = sheet.channelHeadings;
    rows.push_back(GridRow(flow, {h[0], h[1], h[2]}, widths, true));
    for (const auto& channel : sheet.channels) {
        rows.push_back(GridRow(flow, {channel[0], channel[1], channel[2]}, widths, false));
    }
    return rows;
}

// The right-hand panel: the range and the channel grid (VHF), or the working
// frequencies in their place (HF). Returns its height when `draw` is false.
double ChannelPanel(Flow& flow, QPointF topLeft, double width, const SheetView& sheet, bool draw) {
    // DrawSheet calls this twice, first to measure and then to draw, so both passes must go
    // through the same sums. The height is returned either way and does not depend on `topLeft`.
    QPainter& painter = flow.Canvas().Painter();
    const double inner = width - flow.Mm(2);
    const double x = topLeft.x() + flow.Mm(1);
    double y = topLeft.y() + flow.Mm(1.5);
    // When drawing, the pen last set was the one for the panel's frame; the texts need ink.
    painter.setPen(kInk);
    if (sheet.channels.empty()) {
        const TextBlock text(sheet.workingFrequencies, SansFont(kBody), inner, flow.Device());
        // At least 20 mm, so that a short text still has a panel around it: 5 mm of text would
        // need 8, gets 20, and starts 7.5 mm down.
        const double height = std::max(text.Height() + flow.Mm(3), flow.Mm(20));
        if (draw) {
            text.Draw(painter, QPointF(x, topLeft.y() + (height - text.Height()) / 2));
        }
        return height;
    }
    const TextBlock title(sheet.rangeTitle, SansFont(kBody), inner, flow.Device(),
                          Qt::AlignHCenter);
    const TextBlock range(sheet.rangeText, SansFont(kBody), inner, flow.Device(), Qt::AlignHCenter);
    if (draw) {
        title.Draw(painter, QPointF(x, y));
        range.Draw(painter, QPointF(x, y + title.Height() + flow.Mm(1.5)));
    }
    // The 3.5 mm are the 1.5 between title and range, as drawn above, and 2 more before the grid.
    y += title.Height() + range.Height() + flow.Mm(3.5);
    const std::vector<RowBlock> rows = ChannelRows(flow, sheet);
    if (draw) {
        DrawRows(painter, QPointF(x, y), rows);
    }
    return y + HeightOf(rows) + flow.Mm(1) - topLeft.y();
}

// The sheet: the band and the tone calls along the top, the settings grid and the
// channel panel under them, as the window has them.
void DrawSheet(Flow& flow, const SheetView& sheet) {
    const QFont titleFont = SansFont(kBody);
    // One title height serves all three frames along the top, so that their contents start on the
    // same level.
    const double titleHeight =
        TextBlock(sheet.transmit.title, titleFont, flow.Width(), flow.Device()).Height();
    // A sample line with the check box in it: the caption and the label are each reckoned as one
    // line of this height.
    const double toneLine =
        TextBlock(QStringLiteral("\u2612 0"), SansFont(kBody), flow.Width(), flow.Device())
            .Height();
    // Of the 3.5 mm, DrawTones uses 1 above the caption and 0.8 between caption and label; 1.7 are
    // left under the label.
    const double topHeight = titleHeight + 2 * toneLine + flow.Mm(3.5);
    const TextBlock groupTitle(sheet.settingsGroup, SansFont(kBody, true), flow.Width(),
                               flow.Device());
    const std::vector<RowBlock> settings = SettingsRows(flow, sheet);
    const double left = flow.Mm(100);
    const double right = flow.Width() - left - flow.Mm(4);
    const double panelHeight = ChannelPanel(flow, {}, right, sheet, false);
    // The taller side decides. The sum for the left side must match the offsets at which the group
    // title and the settings are drawn below.
    const double gridsHeight =
        std::max(groupTitle.Height() + flow.Mm(1) + HeightOf(settings), panelHeight);

    flow.Skip(flow.Mm(3.5));
    // One Take for the whole sheet keeps its frames and grids together; from here on nothing asks
    // the flow for more room.
    const double top = flow.Take(topHeight + flow.Mm(4) + gridsHeight);
    const double x = flow.Left();
    const double bandWidth = flow.Mm(34);
    // What the band and two gaps of 3 mm leave is halved: on 180 mm, (180 - 34 - 6) / 2 is 70, so
    // the groups start at 37 and 110 mm and the second ends at the right edge.
    const double toneWidth = (flow.Width() - bandWidth - flow.Mm(6)) / 2;
    DrawBand(flow, QRectF(x, top, bandWidth, topHeight), sheet.band, titleHeight);
    DrawTones(flow, QRectF(x + bandWidth + flow.Mm(3), top, toneWidth, topHeight), sheet.transmit,
              titleHeight);
    DrawTones(flow, QRectF(x + bandWidth + toneWidth + flow.Mm(6), top, toneWidth, topHeight),
              sheet.receive, titleHeight);

    QPainter& painter = flow.Canvas().Painter();
    const double gridsTop = top + topHeight + flow.Mm(4);
    painter.setPen(kInk);
    groupTitle.Draw(painter, QPointF(x, gridsTop));
    DrawRows(painter, QPointF(x, gridsTop + groupTitle.Height() + flow.Mm(1)), settings);
    const QRectF panel(x + left + flow.Mm(4), gridsTop, right, panelHeight);
    painter.setPen(QPen(kRule, flow.Mm(0.3)));
    painter.drawRect(panel);
    ChannelPanel(flow, panel.topLeft(), right, sheet, true);
}

// A table whose heading row starts it and every page it goes on to.
void DrawTable(Flow& flow, const RowBlock& heading, const std::vector<RowBlock>& rows) {
    flow.Row(heading, true);
    for (const RowBlock& row : rows) {
        // Tested once for each row: a row too tall even for a fresh page still goes to Row after
        // the one break, instead of breaking without end.
        if (!flow.Fits(row.Height())) {
            flow.Break();
            flow.Row(heading, true);
        }
        flow.Row(row, true);
    }
}

void DrawChanges(Flow& flow, const ChangesView& changes) {
    const QFont headingFont = SansFont(kHeading, true);
    const RowBlock title({{changes.title, headingFont, flow.Width()}}, flow.Device(), 0,
                         flow.Mm(0.5));
    // Together 180 mm, the width of an A4 page inside margins of 15 mm.
    const std::vector<double> widths = Widths(flow, {90, 45, 45});
    const RowBlock heading = GridRow(
        flow, {changes.headings[0], changes.headings[1], changes.headings[2]}, widths, true);
    std::vector<RowBlock> rows;
    for (const ChangeRow& c : changes.rows) {
        rows.push_back(GridRow(flow, {c.field, c.before, c.after}, widths, false));
    }
    flow.Skip(flow.Mm(3.5));
    // The title stays with what follows it.
    const double first = rows.empty() ? flow.Mm(6) : heading.Height() + rows.front().Height();
    if (!flow.Fits(title.Height() + first)) {
        flow.Break();
    }
    flow.Row(title, false);
    flow.Skip(flow.Mm(1));
    if (!changes.summary.value.isEmpty()) {
        Paragraph(flow, changes.summary.value, SansFont(kBody), ColorOf(changes.summary.mark));
    }
    if (!rows.empty()) {
        DrawTable(flow, heading, rows);
    }
    if (!changes.backup.value.isEmpty()) {
        flow.Skip(flow.Mm(1));
        TitledLine(flow, changes.backup, flow.Mm(30));
    }
}

void DrawRecord(Flow& flow, const std::vector<Line>& record) {
    flow.Skip(flow.Mm(3));
    for (const Line& line : record) {
        TitledLine(flow, line, flow.Mm(32));
    }
}

}  // namespace

// The callback holds the card by reference, which is sound because the flow is local and ends
// before the card does. Each part after the heading skips its own gap first, so a new part should
// do the same.
void DrawCard(PageCanvas& canvas, const StationCard& card) {
    // Each page after the first is headed by whose card it goes on with: the label on one
    // line, ended by "…" where it is longer (the first page has it whole).
    Flow flow(canvas, card.footer, [&card](Flow& f) {
        Paragraph(f, card.title + QLatin1Char(' ') + card.continued, SansFont(kHeading, true));
        const QFont font = SansFont(kBody);
        Paragraph(f,
                  QFontMetricsF(font, &f.Device())
                      .elidedText(card.label.value, Qt::ElideRight, f.Width()),
                  font);
        f.Skip(f.Mm(2));
    });
    DrawHeading(flow, card);
    DrawHash(flow, card.hash);
    DrawSheet(flow, card.sheet);
    DrawChanges(flow, card.changes);
    DrawRecord(flow, card.record);
}

void DrawFleetSummary(PageCanvas& canvas, const FleetSummary& summary) {
    Flow flow(canvas, summary.footer, [&summary](Flow& f) {
        Paragraph(f, summary.title + QLatin1Char(' ') + summary.continued,
                  SansFont(kHeading, true));
        f.Skip(f.Mm(2));
    });
    Paragraph(flow, summary.title, SansFont(15, true));
    flow.Skip(flow.Mm(2));
    for (const Line& line : summary.header) {
        TitledLine(flow, line, flow.Mm(32));
    }
    flow.Skip(flow.Mm(4));
    const std::vector<double> widths = Widths(flow, {52, 52, 24, 30, 22});
    const auto& h = summary.headings;
    const RowBlock heading = GridRow(flow, {h[0], h[1], h[2], h[3], h[4]}, widths, true);
    std::vector<RowBlock> rows;
    for (const FleetRow& r : summary.rows) {
        // Built by hand because GridRow takes no colour or font for a single cell: here the
        // outcome follows its mark and the hash is in fixed-width type.
        std::vector<Cell> cells = {
            {r.label, SansFont(kBody), widths[0]},
            {r.outcome, SansFont(kBody), widths[1], ColorOf(r.mark)},
            {r.hashPrefix, MonoFont(kBody), widths[2]},
            {r.time, SansFont(kBody), widths[3]},
            {r.who, SansFont(kBody), widths[4]},
        };
        // The same padding as GridRow gives, so that the texts line up under the headings.
        rows.emplace_back(cells, flow.Device(), flow.Mm(kCellPadX), flow.Mm(kCellPadY));
    }
    DrawTable(flow, heading, rows);
}

}  // namespace de4::card

// Drawing station cards and fleet summaries onto pages: A4 in the PDF writer, whatever
// page a printer has. Each starts on a page of its own and goes on to another rather than
// cut anything at the page's edge (a very long label, a long list of changes).
#pragma once

#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>

#include "card/StationCard.h"

namespace de4::card {

// A painter on a paged device (QPdfWriter, QPrinter), drawing inside the page's margins.
class PageCanvas {
  public:
    // Begins painting on `device`; painting ends with the canvas.
    explicit PageCanvas(QPagedPaintDevice& device);
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;

    QPainter& Painter() { return painter_; }
    QPaintDevice& Device() { return device_; }

    // Millimetres in the device's units.
    double Mm(double mm) const;
    // The page inside its margins, in the device's units.
    QRectF Area() const;

    // Starts a new page, unless nothing was drawn on this one yet. Returns the page's
    // number within the document, from 1.
    int NextPage();
    int Page() const { return page_; }

  private:
    QPagedPaintDevice& device_;
    QPainter painter_;
    int page_ = 0;
};

// One station card, from a page of its own.
void DrawCard(PageCanvas& canvas, const StationCard& card);

// One fleet run's summary, from a page of its own.
void DrawFleetSummary(PageCanvas& canvas, const FleetSummary& summary);

}  // namespace de4::card

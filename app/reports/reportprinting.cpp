/*
 * Prints the chosen pages of a prepared report through one painter. The page choice is first
 * expanded into the full printing order, copies included, and that list is then walked, with paper
 * size and orientation set for each sheet before it begins.
 */
#include "app/reports/reportprinting.h"

#include <QPageLayout>
#include <QPainter>
#include <vector>

#include "reports/render/pagepainter.h"

namespace tw {

namespace {

// The size is given upright and the orientation separately: a page of 297 x 210 becomes 210 x 297
// with Landscape.
QPageLayout layoutOf(const reports::PreparedPage& page) {
  QSizeF size = page.sizeMm;
  const bool landscape = size.width() > size.height();
  if (landscape) size.transpose();
  return QPageLayout(QPageSize(size, QPageSize::Millimeter),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// The printer counts from 1, the result from 0. Pages 2 to 9 of a five-page report give 1 to 4; a
// start beyond the end gives an empty list.
std::vector<int> chosenPages(const QPrinter& printer, int pageCount, int currentPage) {
  int first = 0, last = pageCount - 1;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = printer.fromPage() - 1;
    last = std::min(printer.toPage() - 1, pageCount - 1);
  } else if (printer.printRange() == QPrinter::CurrentPage) {
    first = last = std::clamp(currentPage, 0, pageCount - 1);
  }
  std::vector<int> pages;
  for (int p = first; p <= last; ++p) pages.push_back(p);
  return pages;
}

}  // namespace

bool printReport(const reports::PreparedReport& report, QPrinter& printer, int currentPage) {
  const std::vector<int> pages = chosenPages(printer, int(report.pages.size()), currentPage);
  // Nothing to print counts as success, so the caller reports no printer failure.
  if (pages.empty()) return true;
  // A printer that makes copies itself gets each page once.
  const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
  // For pages 0 and 1 in two copies, collated order is 0, 1, 0, 1; otherwise it is 0, 0, 1, 1.
  std::vector<int> order;
  if (printer.collateCopies()) {
    for (int c = 0; c < copies; ++c) order.insert(order.end(), pages.begin(), pages.end());
  } else {
    for (int p : pages) order.insert(order.end(), size_t(copies), p);
  }

  printer.setFullPage(true);
  // The first sheet's layout must be set before the painter begins, since begin opens that sheet.
  printer.setPageLayout(layoutOf(report.pages[size_t(order.front())]));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  reports::PagePainter pagePainter(report);
  // Report pixels are 96 to the inch, so a 600 dpi printer gets a scale of 6.25.
  const double scale = printer.resolution() / 96.0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0) {
      // Set before newPage, so that it applies to the sheet about to start.
      printer.setPageLayout(layoutOf(report.pages[size_t(order[i])]));
      printer.newPage();
    }
    painter.save();
    pagePainter.paint(painter, order[i], scale);
    painter.restore();
  }
  return painter.end();
}

}  // namespace tw

#pragma once

#include <QFont>
#include <QPainter>
#include <memory>
#include <vector>

#include "reports/layout/prepared.h"
#include "reports/layout/textmetrics.h"

namespace tw::reports {

// Paints prepared pages with QPainter: the preview and printing call it for the pages they show,
// the exports for every page. Keep one painter for many pages: it keeps the fonts it made.
class PagePainter {
 public:
  explicit PagePainter(const PreparedReport& report);
  ~PagePainter();

  // Pictures with transparency are painted over white (for files that should hold none).
  void setOpaquePictures(bool on) { opaquePictures_ = on; }

  // Paints a page with its top-left corner at the painter's origin; scale is device units per
  // pixel at 96 dpi (1 on a 96-dpi screen at 100 %, printer dpi / 96 for a printer). Nothing is
  // painted behind the items.
  void paint(QPainter& painter, int page, double scale = 1.0);

 private:
  void paintText(QPainter& painter, const PreparedItem& item);
  void paintFrame(QPainter& painter, const PreparedItem& item, const ItemStyle& style);
  void paintShape(QPainter& painter, const PreparedItem& item, const ItemStyle& style);
  void paintPicture(QPainter& painter, const PreparedItem& item);
  const TextMetrics& metrics(int style);
  const QFont& font(int style);

  const PreparedReport& report_;
  bool opaquePictures_ = false;
  std::vector<std::unique_ptr<TextMetrics>> metrics_;
  std::vector<std::unique_ptr<QFont>> fonts_;
  int currentFont_ = -1;
};

// One page at a scale, for callers that paint a single page now and then.
void paintPage(QPainter& painter, const PreparedReport& report, int page, double scale = 1.0);

}  // namespace tw::reports

#pragma once

#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <memory>
#include <vector>

#include "reports/layout/prepared.h"
#include "reports/layout/textmetrics.h"
#include "reports/render/strokes.h"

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
  // painted behind the items. Shapes and pictures come first, then the texts' fills, the texts,
  // and frames and lines. Texts of one font and colour go out together as one run of glyphs, and
  // lines of one pen as one path, which keeps a page of thousands of texts fast to paint and small
  // in a PDF.
  void paint(QPainter& painter, int page, double scale = 1.0);

 private:
  struct Face {
    QFont font;
    QRawFont raw;
  };
  struct Fills {
    QColor color;
    QPainterPath path;
  };
  // The glyphs of all plain texts of one font and colour on the page, drawn as one glyph run.
  struct GlyphGroup {
    int style = 0;
    QList<quint32> glyphs;
    QList<QPointF> positions;
  };

  void paintText(QPainter& painter, const PreparedItem& item);
  bool addLine(const Face& face, int style, const QString& line, const QPointF& at);
  void paintGroups(QPainter& painter);
  int groupOf(int style);
  void addFrame(const PreparedItem& item, const ItemStyle& style);
  void addStroke(const QPen& pen, const QLineF& line);
  void addFill(const QColor& color, const QRectF& rect);
  void paintShape(QPainter& painter, const PreparedItem& item, const ItemStyle& style);
  void paintPicture(QPainter& painter, const PreparedItem& item);
  const Face& face(int style);

  const PreparedReport& report_;
  bool opaquePictures_ = false;
  std::vector<std::unique_ptr<Face>> faces_;
  MetricsCache metrics_;
  std::vector<Strokes> strokes_;
  std::vector<GlyphGroup> groups_;
  std::vector<int> groupOfStyle_;  // style -> group, -1 when not yet known
  std::vector<Fills> fills_;
  int currentFont_ = -1;
  QColor currentColor_;
};

// One page at a scale, for callers that paint a single page now and then.
void paintPage(QPainter& painter, const PreparedReport& report, int page, double scale = 1.0);

}  // namespace tw::reports

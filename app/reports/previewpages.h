#pragma once

#include <QPainter>
#include <QSizeF>
#include <QString>

namespace tw {

// What the preview shows: pages that paint themselves at any scale when they come into view.
class PreviewPages {
 public:
  virtual ~PreviewPages() = default;
  virtual int pageCount() const = 0;
  // In pixels at 96 dpi.
  virtual QSizeF pageSize(int page) const = 0;
  // Paints a page with its top-left corner at the painter's origin; scale is device pixels per
  // pixel at 96 dpi.
  virtual void paint(QPainter& painter, int page, double scale) = 0;
  // The hint of the object at a point of a page (pixels at 96 dpi), empty where there is none.
  virtual QString hintAt(int page, const QPointF& point) const = 0;
};

}  // namespace tw

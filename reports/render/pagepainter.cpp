#include "reports/render/pagepainter.h"

#include <QPainterPath>
#include <QPolygonF>

namespace tw::reports {

PagePainter::PagePainter(const PreparedReport& report) : report_(report) {}
PagePainter::~PagePainter() = default;

const TextMetrics& PagePainter::metrics(int style) {
  if (size_t(style) >= metrics_.size()) metrics_.resize(size_t(style) + 1);
  auto& m = metrics_[size_t(style)];
  if (!m) m = std::make_unique<TextMetrics>(report_.style(style));
  return *m;
}

const QFont& PagePainter::font(int style) {
  if (size_t(style) >= fonts_.size()) fonts_.resize(size_t(style) + 1);
  auto& f = fonts_[size_t(style)];
  if (!f) f = std::make_unique<QFont>(fontOf(report_.style(style)));
  return *f;
}

void PagePainter::paint(QPainter& painter, int page, double scale) {
  if (page < 0 || page >= int(report_.pages.size())) return;
  painter.save();
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  currentFont_ = -1;
  for (const PreparedItem& item : report_.pages[size_t(page)].items) {
    const ItemStyle& style = report_.style(item.style);
    switch (item.kind) {
      case PreparedItem::Kind::Text:
        if (style.fill.isValid()) painter.fillRect(item.rect, style.fill);
        paintText(painter, item);
        paintFrame(painter, item, style);
        break;
      case PreparedItem::Kind::Line: {
        QPen pen(style.frameColor, style.frameWidth, style.frameStyle, Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
        break;
      }
      case PreparedItem::Kind::Shape:
        paintShape(painter, item, style);
        break;
      case PreparedItem::Kind::Picture:
        if (style.fill.isValid()) painter.fillRect(item.rect, style.fill);
        paintPicture(painter, item);
        paintFrame(painter, item, style);
        break;
    }
  }
  painter.restore();
}

void PagePainter::paintText(QPainter& painter, const PreparedItem& item) {
  if (item.text.isEmpty()) return;
  const ItemStyle& s = report_.style(item.style);
  const TextMetrics& m = metrics(item.style);
  if (currentFont_ != item.style) {
    painter.setFont(font(item.style));
    currentFont_ = item.style;
  }
  painter.setPen(s.color);

  QRectF box = item.rect;
  const bool transformed = s.rotation != 0 || (item.flags & PreparedItem::Clip);
  if (transformed) painter.save();
  if (item.flags & PreparedItem::Clip) painter.setClipRect(item.rect, Qt::IntersectClip);
  if (s.rotation != 0) {
    // Turn about the box's centre and lay the text out in the turned box.
    painter.translate(box.center());
    painter.rotate(-s.rotation);
    box = QRectF(-box.height() / 2, -box.width() / 2, box.height(), box.width());
  }

  const QStringList lines = splitLines(item.text);
  const double block = m.textHeight(int(lines.size()));
  double y = box.top() + s.gapY;
  if (s.vAlign == ItemStyle::Bottom)
    y = box.bottom() - s.gapY - block;
  else if (s.vAlign == ItemStyle::Middle)
    y = box.top() + (box.height() - block) / 2;
  for (const QString& line : lines) {
    double x = box.left() + s.gapX;
    if (s.hAlign == ItemStyle::Right)
      x = box.right() - s.gapX - m.width(line);
    else if (s.hAlign == ItemStyle::Center)
      x = box.left() + (box.width() - m.width(line)) / 2;
    if (!line.isEmpty()) painter.drawText(QPointF(x, y + m.ascent()), line);
    y += m.lineHeight();
  }
  if (transformed) {
    painter.restore();
    currentFont_ = -1;
  }
}

void PagePainter::paintFrame(QPainter& painter, const PreparedItem& item, const ItemStyle& s) {
  if (!s.frame) return;
  QPen pen(s.frameColor, s.frameWidth, s.frameStyle, Qt::SquareCap);
  painter.setPen(pen);
  const QRectF& r = item.rect;
  if (s.frame & ItemStyle::FrameLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
  if (s.frame & ItemStyle::FrameRight) painter.drawLine(r.topRight(), r.bottomRight());
  if (s.frame & ItemStyle::FrameTop) painter.drawLine(r.topLeft(), r.topRight());
  if (s.frame & ItemStyle::FrameBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void PagePainter::paintShape(QPainter& painter, const PreparedItem& item, const ItemStyle& s) {
  painter.setPen(QPen(s.frameColor, s.frameWidth, s.frameStyle));
  painter.setBrush(s.fill.isValid() ? QBrush(s.fill) : QBrush(Qt::NoBrush));
  const QRectF& r = item.rect;
  switch (item.shape) {
    case PreparedItem::Shape::Rectangle:
      painter.drawRect(r);
      break;
    case PreparedItem::Shape::RoundRectangle: {
      const double radius = std::min(r.width(), r.height()) / 8;
      painter.drawRoundedRect(r, radius, radius);
      break;
    }
    case PreparedItem::Shape::Ellipse:
      painter.drawEllipse(r);
      break;
    case PreparedItem::Shape::Triangle:
      painter.drawPolygon(
          QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
      break;
    case PreparedItem::Shape::Diagonal1:
      painter.drawLine(r.bottomLeft(), r.topRight());
      break;
    case PreparedItem::Shape::Diagonal2:
      painter.drawLine(r.topLeft(), r.bottomRight());
      break;
  }
  painter.setBrush(Qt::NoBrush);
}

void PagePainter::paintPicture(QPainter& painter, const PreparedItem& item) {
  if (item.extra < 0 || item.extra >= int(report_.pictures.size())) return;
  QImage image = report_.pictures[size_t(item.extra)];
  if (opaquePictures_ && image.hasAlphaChannel()) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, image);
    p.end();
    image = flat;
  }
  const QRectF& r = item.rect;
  const bool stretch = item.flags & 2, keepAspect = item.flags & 4, center = item.flags & 8;
  QSizeF size = image.size();  // one image pixel is one pixel at 96 dpi
  if (stretch) {
    size = keepAspect ? size.scaled(r.size(), Qt::KeepAspectRatio) : r.size();
  }
  QPointF at = r.topLeft();
  if (center) at = QPointF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2);
  painter.save();
  painter.setClipRect(r, Qt::IntersectClip);
  painter.drawImage(QRectF(at, size), image);
  painter.restore();
}

void paintPage(QPainter& painter, const PreparedReport& report, int page, double scale) {
  PagePainter(report).paint(painter, page, scale);
}

}  // namespace tw::reports

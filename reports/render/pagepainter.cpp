#include "reports/render/pagepainter.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QPolygonF>

namespace tw::reports {

PagePainter::PagePainter(const PreparedReport& report) : report_(report), metrics_(report) {}
PagePainter::~PagePainter() = default;

const PagePainter::Face& PagePainter::face(int style) {
  if (size_t(style) >= faces_.size()) faces_.resize(size_t(style) + 1);
  auto& f = faces_[size_t(style)];
  if (!f) {
    f = std::make_unique<Face>();
    f->font = fontOf(report_.style(style));
    f->raw = QRawFont::fromFont(f->font);
  }
  return *f;
}

void PagePainter::paint(QPainter& painter, int page, double scale) {
  if (page < 0 || page >= int(report_.pages.size())) return;
  const auto& items = report_.pages[size_t(page)].items;
  painter.save();
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  currentFont_ = -1;
  currentColor_ = QColor();
  strokes_.clear();
  fills_.clear();
  for (GlyphGroup& g : groups_) {
    g.glyphs.clear();
    g.positions.clear();
  }

  for (const PreparedItem& item : items) {
    const ItemStyle& style = report_.style(item.style);
    switch (item.kind) {
      case PreparedItem::Kind::Text:
        if (style.fill.isValid()) addFill(style.fill, item.rect);
        addFrame(item, style);
        break;
      case PreparedItem::Kind::Line:
        addStroke(QPen(style.frameColor, style.frameWidth, style.frameStyle, Qt::FlatCap),
                  QLineF(item.rect.topLeft(), item.rect.bottomRight()));
        break;
      case PreparedItem::Kind::Shape:
        paintShape(painter, item, style);
        break;
      case PreparedItem::Kind::Picture:
        if (style.fill.isValid()) painter.fillRect(item.rect, style.fill);
        paintPicture(painter, item);
        addFrame(item, style);
        break;
    }
  }
  painter.setPen(Qt::NoPen);
  for (const Fills& f : fills_) painter.fillPath(f.path, f.color);
  for (const PreparedItem& item : items)
    if (item.kind == PreparedItem::Kind::Text) paintText(painter, item);
  paintGroups(painter);
  painter.setBrush(Qt::NoBrush);
  for (const Strokes& s : strokes_) {
    painter.setPen(s.pen());
    painter.drawPath(s.path());
  }
  painter.restore();
}

void PagePainter::addStroke(const QPen& pen, const QLineF& line) {
  for (Strokes& s : strokes_) {
    if (s.pen() == pen) {
      s.add(line);
      return;
    }
  }
  strokes_.emplace_back(pen);
  strokes_.back().add(line);
}

void PagePainter::addFill(const QColor& color, const QRectF& rect) {
  for (Fills& f : fills_) {
    if (f.color == color) {
      f.path.addRect(rect);
      return;
    }
  }
  fills_.push_back({color, QPainterPath()});
  fills_.back().path.addRect(rect);
}

void PagePainter::addFrame(const PreparedItem& item, const ItemStyle& s) {
  if (!s.frame) return;
  const QPen pen(s.frameColor, s.frameWidth, s.frameStyle, Qt::SquareCap);
  const QRectF& r = item.rect;
  if (s.frame & ItemStyle::FrameLeft) addStroke(pen, QLineF(r.topLeft(), r.bottomLeft()));
  if (s.frame & ItemStyle::FrameRight) addStroke(pen, QLineF(r.topRight(), r.bottomRight()));
  if (s.frame & ItemStyle::FrameTop) addStroke(pen, QLineF(r.topLeft(), r.topRight()));
  if (s.frame & ItemStyle::FrameBottom) addStroke(pen, QLineF(r.bottomLeft(), r.bottomRight()));
}

void PagePainter::paintText(QPainter& painter, const PreparedItem& item) {
  if (item.text.isEmpty()) return;
  const ItemStyle& s = report_.style(item.style);
  const Face& f = face(item.style);
  const TextMetrics& m = metrics_(item.style);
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
    const QPointF at(x, y + m.ascent());
    // A plain text joins its group; a turned or clipped one, or one with characters the font
    // lacks (text layout finds them another font), is drawn at once.
    if (!line.isEmpty() && (transformed || !addLine(f, item.style, line, at))) {
      if (currentFont_ != item.style) {
        painter.setFont(f.font);
        currentFont_ = item.style;
      }
      if (currentColor_ != s.color) {
        painter.setPen(s.color);
        currentColor_ = s.color;
      }
      painter.drawText(at, line);
    }
    y += m.lineHeight();
  }
  if (transformed) {
    painter.restore();
    currentFont_ = -1;
    currentColor_ = QColor();
  }
}

int PagePainter::groupOf(int style) {
  if (size_t(style) >= groupOfStyle_.size()) groupOfStyle_.resize(size_t(style) + 1, -1);
  int& g = groupOfStyle_[size_t(style)];
  if (g >= 0) return g;
  const ItemStyle& s = report_.style(style);
  for (size_t i = 0; i < groups_.size(); ++i) {
    const ItemStyle& o = report_.style(groups_[i].style);
    if (o.family == s.family && o.pixelSize == s.pixelSize && o.bold == s.bold &&
        o.italic == s.italic && o.underline == s.underline && o.strikeOut == s.strikeOut &&
        o.color == s.color)
      return g = int(i);
  }
  groups_.push_back({style, {}, {}});
  return g = int(groups_.size()) - 1;
}

// The line's glyphs placed one after another by their advances, as TextMetrics measured them;
// false when the font lacks one of its characters.
bool PagePainter::addLine(const Face& f, int style, const QString& line, const QPointF& at) {
  if (!f.raw.isValid()) return false;
  const QList<quint32> glyphs = f.raw.glyphIndexesForString(line);
  if (glyphs.isEmpty() || glyphs.contains(0u)) return false;
  const QList<QPointF> advances = f.raw.advancesForGlyphIndexes(glyphs);
  GlyphGroup& g = groups_[size_t(groupOf(style))];
  double x = at.x();
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    g.glyphs.append(glyphs[i]);
    g.positions.append(QPointF(x, at.y()));
    x += advances[i].x();
  }
  return true;
}

void PagePainter::paintGroups(QPainter& painter) {
  for (const GlyphGroup& g : groups_) {
    if (g.glyphs.isEmpty()) continue;
    const ItemStyle& s = report_.style(g.style);
    QGlyphRun run;
    run.setRawFont(face(g.style).raw);
    run.setGlyphIndexes(g.glyphs);
    run.setPositions(g.positions);
    run.setUnderline(s.underline);
    run.setStrikeOut(s.strikeOut);
    painter.setPen(s.color);
    painter.drawGlyphRun(QPointF(0, 0), run);
  }
  currentColor_ = QColor();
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
  currentColor_ = QColor();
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
  if (stretch) size = keepAspect ? size.scaled(r.size(), Qt::KeepAspectRatio) : r.size();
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

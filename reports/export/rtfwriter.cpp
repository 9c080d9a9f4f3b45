#include "reports/export/rtfwriter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "reports/layout/textmetrics.h"
#include "reports/template/units.h"

namespace tw::reports {

namespace {

constexpr double kTwipsPerPx = 15.0;  // 1440 per inch, 96 pixels per inch
constexpr double kEmuPerPx = 9525.0;

QByteArray n(double px) {
  return QByteArray::number(qint64(std::lround(px * kTwipsPerPx)));
}

QByteArray bgr(const QColor& c) {
  return QByteArray::number(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QByteArray prop(const char* name, const QByteArray& value) {
  return QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
}

}  // namespace

QByteArray rtfText(QStringView text) {
  QByteArray out;
  out.reserve(text.size() + 8);
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (isLineBreak(c)) {
      out += "\\line ";
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u == 0x00A0) {
      out += "\\~";
    } else if (u >= 0x20 && u < 0x80) {
      out += char(u);
    } else if (u >= 0x80) {
      out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
  }
  return out;
}

RtfWriter::RtfWriter(const PreparedReport& report) : report_(report), metrics_(report) {}

void RtfWriter::collect(const std::vector<int>& pages) {
  fonts_ = {QStringLiteral("Arial")};
  colors_.clear();
  colorOrder_.clear();
  auto addColor = [this](const QColor& c) {
    if (!c.isValid() || colors_.contains(c.rgb())) return;
    colorOrder_ << c.rgb();
    colors_.insert(c.rgb(), int(colorOrder_.size()));
  };
  addColor(Qt::black);
  for (int i = 0; i < report_.styleCount(); ++i) {
    const ItemStyle& s = report_.style(i);
    if (!fonts_.contains(s.family)) fonts_ << s.family;
    addColor(s.color);
    addColor(s.fill);
    addColor(s.frameColor);
  }
  (void)pages;
}

QByteArray RtfWriter::header(const std::vector<int>& pages) {
  collect(pages);
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (int i = 0; i < fonts_.size(); ++i)
    out += "{\\f" + QByteArray::number(i) + "\\fswiss\\fcharset204 " + rtfText(fonts_[i]) + ";}";
  out += "}\n{\\colortbl;";
  for (QRgb rgb : colorOrder_) {
    const QColor c(rgb);
    out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
           "\\blue" + QByteArray::number(c.blue()) + ';';
  }
  out += "}\n{\\*\\generator Tillwise;}{\\info{\\title Tillwise}}\n";
  const PreparedPage& first = report_.pages[size_t(pages.front())];
  const QSizeF px = first.sizePx();
  out += "\\paperw" + n(px.width()) + "\\paperh" + n(px.height()) +
         "\\margl0\\margr0\\margt0\\margb0" + (first.landscape ? "\\landscape" : "") +
         "\\viewkind1\\fet0\\formshade\n";
  return out;
}

QByteArray RtfWriter::section(const PreparedPage& page) const {
  const QSizeF px = page.sizePx();
  return "\\sectd\\sbkpage\\pgwsxn" + n(px.width()) + "\\pghsxn" + n(px.height()) +
         "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\\headery0\\footery0" +
         (page.landscape ? "\\lndscpsxn" : "") + '\n';
}

QByteArray RtfWriter::page(int index, bool first) {
  const PreparedPage& p = report_.pages[size_t(index)];
  QByteArray out;
  if (!first) out += "\\sect";
  out += section(p);
  for (const PreparedItem& item : p.items) {
    if (item.kind == PreparedItem::Kind::Text)
      text(out, item);
    else if (item.kind == PreparedItem::Kind::Picture)
      picture(out, item);
  }
  // The frames before it anchor to this paragraph a twip high, so they stay on its page; it holds
  // the page's drawing shapes.
  out += "{\\pard\\plain\\sl-20\\slmult0\\fs2 ";
  for (const PreparedItem& item : p.items)
    if (item.kind == PreparedItem::Kind::Line || item.kind == PreparedItem::Kind::Shape)
      shape(out, item);
  out += "\\par}\n";
  return out;
}

void RtfWriter::text(QByteArray& out, const PreparedItem& item) {
  const ItemStyle& s = report_.style(item.style);
  const bool hasFrame = s.frame != 0, hasFill = s.fill.isValid();
  if (item.text.isEmpty() && !hasFrame && !hasFill) return;
  const QRectF& r = item.rect;
  out += "{\\pard\\plain\\pvpg\\phpg\\posx" + n(r.left()) + "\\posy" + n(r.top()) + "\\absw" +
         n(std::max(1.0, r.width())) + "\\absh-" + n(std::max(1.0, r.height())) +
         "\\wrapthrough\\nowrap\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0";
  switch (s.hAlign) {
    case ItemStyle::Right:
      out += "\\qr";
      break;
    case ItemStyle::Center:
      out += "\\qc";
      break;
    case ItemStyle::Justify:
      out += "\\qj";
      break;
    default:
      out += "\\ql";
  }
  const TextMetrics& m = metrics_(item.style);
  const int lines = int(splitLines(item.text).size());
  const double block = m.textHeight(lines);
  double before = s.gapY;
  if (s.vAlign == ItemStyle::Bottom)
    before = r.height() - s.gapY - block;
  else if (s.vAlign == ItemStyle::Middle)
    before = (r.height() - block) / 2;
  out += "\\li" + n(s.gapX) + "\\ri" + n(s.gapX) + "\\sb" + n(std::max(0.0, before)) + "\\sl-" +
         n(m.lineHeight()) + "\\slmult0";
  if (hasFrame) {
    const QByteArray border =
        "\\brdrs\\brdrw" +
        QByteArray::number(std::clamp(qint64(std::lround(s.frameWidth * kTwipsPerPx)), 1ll, 75ll)) +
        "\\brdrcf" + QByteArray::number(colorIndex(s.frameColor));
    if (s.frame & ItemStyle::FrameTop) out += "\\brdrt" + border;
    if (s.frame & ItemStyle::FrameLeft) out += "\\brdrl" + border;
    if (s.frame & ItemStyle::FrameBottom) out += "\\brdrb" + border;
    if (s.frame & ItemStyle::FrameRight) out += "\\brdrr" + border;
  }
  if (hasFill) out += "\\cbpat" + QByteArray::number(colorIndex(s.fill));
  out += "\\f" + QByteArray::number(fontIndex(s.family)) + "\\fs" +
         QByteArray::number(std::lround(s.pixelSize * 1.5)) + "\\cf" +
         QByteArray::number(colorIndex(s.color));
  if (s.bold) out += "\\b";
  if (s.italic) out += "\\i";
  if (s.underline) out += "\\ul";
  if (s.strikeOut) out += "\\strike";
  out += ' ';
  out += rtfText(item.text);
  out += "\\par}\n";
}

void RtfWriter::picture(QByteArray& out, const PreparedItem& item) {
  if (item.extra < 0 || item.extra >= int(report_.pictures.size())) return;
  const QImage& image = report_.pictures[size_t(item.extra)];
  const QRectF& r = item.rect;
  const bool stretch = item.flags & 2, keepAspect = item.flags & 4;
  QSizeF size = image.size();
  if (stretch) size = keepAspect ? size.scaled(r.size(), Qt::KeepAspectRatio) : r.size();
  size = size.boundedTo(r.size());
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  out += "{\\pard\\plain\\pvpg\\phpg\\posx" + n(r.left()) + "\\posy" + n(r.top()) + "\\absw" +
         n(std::max(1.0, r.width())) + "\\absh-" + n(std::max(1.0, r.height())) +
         "\\wrapthrough\\nowrap\\dxfrtext0\\sl-" + n(r.height()) +
         "\\slmult0{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
         QByteArray::number(image.height()) + "\\picwgoal" + n(size.width()) + "\\pichgoal" +
         n(size.height()) + '\n';
  const QByteArray hex = png.toHex();
  for (qsizetype i = 0; i < hex.size(); i += 128) out += hex.mid(i, 128) + '\n';
  out += "}\\par}\n";
}

void RtfWriter::shape(QByteArray& out, const PreparedItem& item) {
  const ItemStyle& s = report_.style(item.style);
  const QRectF r = item.rect.normalized();
  int type = 1;
  bool flipH = false, flipV = false;
  bool filled = item.kind == PreparedItem::Kind::Shape && s.fill.isValid();
  if (item.kind == PreparedItem::Kind::Line) {
    type = 20;
    flipH = item.rect.width() < 0;
    flipV = item.rect.height() < 0;
  } else {
    switch (item.shape) {
      case PreparedItem::Shape::Rectangle:
        type = 1;
        break;
      case PreparedItem::Shape::RoundRectangle:
        type = 2;
        break;
      case PreparedItem::Shape::Ellipse:
        type = 3;
        break;
      case PreparedItem::Shape::Triangle:
        type = 5;
        break;
      case PreparedItem::Shape::Diagonal1:
        type = 20;
        flipV = true;
        filled = false;
        break;
      case PreparedItem::Shape::Diagonal2:
        type = 20;
        filled = false;
        break;
    }
  }
  const int id = shapeId_++;
  out += "{\\shp{\\*\\shpinst\\shpleft" + n(r.left()) + "\\shptop" + n(r.top()) + "\\shpright" +
         n(r.right()) + "\\shpbottom" + n(r.bottom()) +
         "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0"
         "\\shpz" +
         QByteArray::number(id) + "\\shplid" + QByteArray::number(1024 + id);
  out += prop("shapeType", QByteArray::number(type));
  if (flipH) out += prop("fFlipH", "1");
  if (flipV) out += prop("fFlipV", "1");
  out += prop("lineColor", bgr(s.frameColor));
  out += prop("lineWidth", QByteArray::number(qint64(std::lround(s.frameWidth * kEmuPerPx))));
  out += prop("fFilled", filled ? "1" : "0");
  if (filled) out += prop("fillColor", bgr(s.fill));
  out += "}}";
}

}  // namespace tw::reports

#include "reports/layout/objectstyle.h"

#include <QRegularExpression>

#include "reports/template/propdata.h"
#include "reports/template/units.h"

namespace tw::reports {

namespace {

bool hasFont(const TemplateItem& item) {
  for (const XmlElement::Attribute& a : item.element()->attributes())
    if (a.name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive)) return true;
  return false;
}

// A set written as bits ("3") or as names ("[fsBold,fsItalic]", "ftLeft, ftTop").
unsigned setBits(const QString& text,
                 std::initializer_list<std::pair<const char*, unsigned>> names) {
  bool ok = false;
  const unsigned bits = text.trimmed().toUInt(&ok);
  if (ok) return bits;
  unsigned out = 0;
  static const QRegularExpression split(QStringLiteral("[\\[\\],\\s]+"));
  for (const QString& part : text.split(split, Qt::SkipEmptyParts))
    for (const auto& [name, bit] : names)
      if (part.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) out |= bit;
  return out;
}

Qt::PenStyle penStyle(const QString& name) {
  if (name.compare(QLatin1String("fsDash"), Qt::CaseInsensitive) == 0) return Qt::DashLine;
  if (name.compare(QLatin1String("fsDot"), Qt::CaseInsensitive) == 0) return Qt::DotLine;
  if (name.compare(QLatin1String("fsDashDot"), Qt::CaseInsensitive) == 0) return Qt::DashDotLine;
  if (name.compare(QLatin1String("fsDashDotDot"), Qt::CaseInsensitive) == 0)
    return Qt::DashDotDotLine;
  return Qt::SolidLine;
}

}  // namespace

ItemStyle fontStyle(const TemplateItem& item, const ItemStyle& parent) {
  ItemStyle s = parent;
  const QString parentFont = item.property(u"ParentFont");
  const bool own = parentFont.isEmpty() ? hasFont(item) : !units::boolean(parentFont, true);
  if (!own) return s;
  // An element with a font of its own starts from the format's default font.
  s.family = item.property(u"Font.Name", QStringLiteral("Arial"));
  const double height = item.number(u"Font.Height", -13);
  if (item.hasProperty(u"Font.Size"))
    s.pixelSize = item.number(u"Font.Size", 10) * 96.0 / 72.0;
  else  // negative: the character height; positive: the cell height, leading included
    s.pixelSize = height < 0 ? -height : height * 0.895;
  const unsigned style =
      setBits(item.property(u"Font.Style", QStringLiteral("0")),
              {{"fsBold", 1}, {"fsItalic", 2}, {"fsUnderline", 4}, {"fsStrikeOut", 8}});
  s.bold = style & 1;
  s.italic = style & 2;
  s.underline = style & 4;
  s.strikeOut = style & 8;
  s.color = units::color(item.property(u"Font.Color"), QColor(Qt::black));
  if (!s.color.isValid()) s.color = Qt::black;
  return s;
}

ItemStyle objectStyle(const TemplateObject& o, const ItemStyle& font) {
  ItemStyle s = font;
  const QString h = o.property(u"HAlign");
  s.hAlign = h.compare(QLatin1String("haRight"), Qt::CaseInsensitive) == 0    ? ItemStyle::Right
             : h.compare(QLatin1String("haCenter"), Qt::CaseInsensitive) == 0 ? ItemStyle::Center
             : h.compare(QLatin1String("haBlock"), Qt::CaseInsensitive) == 0  ? ItemStyle::Justify
                                                                              : ItemStyle::Left;
  const QString v = o.property(u"VAlign");
  s.vAlign = v.compare(QLatin1String("vaBottom"), Qt::CaseInsensitive) == 0   ? ItemStyle::Bottom
             : v.compare(QLatin1String("vaCenter"), Qt::CaseInsensitive) == 0 ? ItemStyle::Middle
                                                                              : ItemStyle::Top;
  s.wordWrap = o.flag(u"WordWrap", true);
  const int rotation = int(o.number(u"Rotation", 0)) % 360;
  s.rotation = rotation == 90 || rotation == 270 ? rotation : 0;
  s.gapX = o.number(u"GapX", 2);
  s.gapY = o.number(u"GapY", 1);
  s.lineSpacing = o.number(u"LineSpacing", 2);
  const QString fill =
      o.hasProperty(u"Fill.BackColor") ? o.property(u"Fill.BackColor") : o.property(u"Color");
  s.fill = units::color(fill, QColor());
  s.frame = quint8(setBits(o.property(u"Frame.Typ", QStringLiteral("0")),
                           {{"ftLeft", 1}, {"ftRight", 2}, {"ftTop", 4}, {"ftBottom", 8}}) &
                   15);
  s.frameWidth = o.number(u"Frame.Width", 1);
  s.frameColor = units::color(o.property(u"Frame.Color"), QColor(Qt::black));
  s.frameStyle = penStyle(o.property(u"Frame.Style"));
  return s;
}

QImage objectPicture(const TemplateObject& object) {
  QByteArray data;
  try {
    for (const propdata::Property& p :
         propdata::read(propdata::fromHex(object.property(u"Picture.PropData"))))
      if (p.name.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0) data = p.binary;
  } catch (const std::exception&) {
    return QImage();
  }
  if (data.isEmpty()) return QImage();
  // The graphic's class name, then its bytes, with or without their size in front.
  const int nameLength = quint8(data[0]);
  const QByteArray payload = data.mid(1 + nameLength);
  QImage image;
  if (image.loadFromData(payload)) return image;
  if (payload.size() > 4 && image.loadFromData(payload.mid(4))) return image;
  return QImage();
}

}  // namespace tw::reports

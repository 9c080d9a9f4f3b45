#include "app/designer/styleedit.h"

#include <cmath>

#include "reports/layout/objectstyle.h"
#include "reports/template/units.h"

namespace tw::designer::style {

using reports::ItemStyle;
using reports::ObjectKind;
using reports::TemplateItem;

namespace {

const char* const kFrameSideNames[] = {"ftLeft", "ftRight", "ftTop", "ftBottom"};
const char* const kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// A set the way the attribute already holds it: names where it had names, else a number.
QString setText(const QString& old, int bits, const char* const (&names)[4]) {
  const QString trimmed = old.trimmed();
  if (trimmed.isEmpty() || trimmed.front().isDigit()) return QString::number(bits);
  QStringList parts;
  for (int i = 0; i < 4; ++i)
    if (bits & (1 << i)) parts << QLatin1String(names[i]);
  const QString joined = parts.join(QLatin1Char(','));
  return trimmed.startsWith(QLatin1Char('[')) ? QLatin1Char('[') + joined + QLatin1Char(']')
                                              : joined;
}

}  // namespace

QFont defaultFont() {
  QFont f(QString::fromLatin1(kDefaultFontName));
  f.setPixelSize(kDefaultFontHeight);
  return f;
}

ItemStyle effective(const reports::TemplateObject& object) {
  ItemStyle font;
  const reports::XmlElement* band = object.element()->parent();
  const reports::XmlElement* page = band ? band->parent() : nullptr;
  if (page) font = reports::fontStyle(TemplateItem(const_cast<reports::XmlElement*>(page)), font);
  if (band) font = reports::fontStyle(TemplateItem(const_cast<reports::XmlElement*>(band)), font);
  const ObjectKind kind = object.kind();
  if (kind == ObjectKind::Memo || kind == ObjectKind::SysMemo)
    font = reports::fontStyle(object, font);
  ItemStyle s = reports::objectStyle(object, font);
  if (kind == ObjectKind::Line && !object.hasProperty(u"Frame.Color") &&
      object.hasProperty(u"Color"))
    s.frameColor = reports::units::color(object.property(u"Color"), QColor(Qt::black));
  if (kind == ObjectKind::Shape) s.frame = 15;
  return s;
}

void setFont(TemplateItem& item, const QFont& f) {
  item.setProperty(QStringLiteral("Font.Name"), f.family());
  const int pixels =
      f.pixelSize() > 0 ? f.pixelSize() : int(std::lround(f.pointSizeF() * 96.0 / 72.0));
  item.setProperty(QStringLiteral("Font.Height"), QString::number(-pixels));
  const int bits =
      (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
  item.setProperty(QStringLiteral("Font.Style"),
                   setText(item.property(u"Font.Style"), bits, kFontStyleNames));
  // A size in points would win over the height.
  item.removeProperty(u"Font.Size");
  item.setFlag(QStringLiteral("ParentFont"), false);
}

void setFontColor(TemplateItem& item, const QColor& color) {
  item.setProperty(QStringLiteral("Font.Color"), reports::units::colorText(color));
  item.setFlag(QStringLiteral("ParentFont"), false);
}

void setFrameSides(TemplateItem& item, int sides) {
  item.setProperty(QStringLiteral("Frame.Typ"),
                   setText(item.property(u"Frame.Typ"), sides & 15, kFrameSideNames));
}

void setFillColor(TemplateItem& item, const QColor& color) {
  // Older files fill through Color; newer ones, and new objects, through Fill.BackColor.
  const bool older = item.hasProperty(u"Color") && !item.hasProperty(u"Fill.BackColor");
  item.setProperty(older ? QStringLiteral("Color") : QStringLiteral("Fill.BackColor"),
                   reports::units::colorText(color));
}

}  // namespace tw::designer::style

#include "reports/layout/prepared.h"

#include "reports/template/units.h"

namespace tw::reports {

bool ItemStyle::operator==(const ItemStyle& o) const {
  return family == o.family && pixelSize == o.pixelSize && bold == o.bold && italic == o.italic &&
         underline == o.underline && strikeOut == o.strikeOut && color == o.color &&
         hAlign == o.hAlign && vAlign == o.vAlign && wordWrap == o.wordWrap &&
         rotation == o.rotation && gapX == o.gapX && gapY == o.gapY &&
         lineSpacing == o.lineSpacing && fill == o.fill && frame == o.frame &&
         frameWidth == o.frameWidth && frameColor == o.frameColor && frameStyle == o.frameStyle;
}

size_t qHash(const ItemStyle& s, size_t seed) {
  return qHashMulti(seed, s.family, s.pixelSize, s.bold, s.italic, s.underline, s.strikeOut,
                    s.color.rgba(), int(s.hAlign), int(s.vAlign), s.wordWrap, s.rotation, s.gapX,
                    s.gapY, s.lineSpacing, s.fill.isValid() ? s.fill.rgba() : 0u, s.frame,
                    s.frameWidth, s.frameColor.rgba(), int(s.frameStyle));
}

QSizeF PreparedPage::sizePx() const {
  return QSizeF(units::mmToPx(sizeMm.width()), units::mmToPx(sizeMm.height()));
}

int PreparedReport::addStyle(const ItemStyle& style) {
  const auto it = styleIndex_.constFind(style);
  if (it != styleIndex_.constEnd()) return *it;
  const int index = int(styles_.size());
  styles_.push_back(style);
  styleIndex_.insert(style, index);
  return index;
}

int PreparedReport::addNumberFormat(const QString& format) {
  const auto it = formatIndex_.constFind(format);
  if (it != formatIndex_.constEnd()) return *it;
  const int index = int(numberFormats.size());
  numberFormats << format;
  formatIndex_.insert(format, index);
  return index;
}

}  // namespace tw::reports

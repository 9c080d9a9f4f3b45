#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <vector>

#include "reports/layout/prepared.h"

namespace tw::reports {

// The font of a style, in pixels at 96 dpi, unhinted and without kerning so that a text measures
// the same at every scale and on every device.
QFont fontOf(const ItemStyle& style);

// Measures and breaks text in one style. Widths add up the characters' advances, which is what
// the painter draws without kerning.
class TextMetrics {
 public:
  explicit TextMetrics(const ItemStyle& style);

  double ascent() const { return ascent_; }
  double fontHeight() const { return height_; }
  // From one line's top to the next one's.
  double lineHeight() const { return height_ + lineSpacing_; }
  double width(QStringView text) const;
  // The lines of a text in a width: at its line breaks and, with word wrap, between words (a
  // word wider than the line is broken between characters).
  QStringList lines(const QString& text, double width, bool wordWrap) const;
  // The height a number of lines takes, without the style's gaps.
  double textHeight(int lineCount) const;

 private:
  double advance(QChar c) const;
  void wrapParagraph(QStringView paragraph, double width, QStringList& out) const;

  QFont font_;
  QFontMetricsF metrics_;
  double ascent_, height_, lineSpacing_;
  mutable std::vector<float> low_;  // advances of U+0000..U+04FF, negative when not yet known
  mutable QHash<char16_t, double> high_;
};

}  // namespace tw::reports

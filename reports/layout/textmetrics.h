#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

#include "reports/layout/prepared.h"

namespace tw::reports {

// Line breaks of laid-out text besides '\n': where word wrap broke a line at a blank, and where it
// broke a word. A spreadsheet cell, which wraps by itself, reads them as a blank and as nothing.
inline constexpr QChar kSoftBreak = QChar(0x2028);
inline constexpr QChar kWordBreak = QChar(0x2029);
inline bool isLineBreak(QChar c) {
  return c == QLatin1Char('\n') || c == kSoftBreak || c == kWordBreak;
}
// The lines of laid-out text.
QStringList splitLines(const QString& text);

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
  // A text laid out in a width: its own line breaks become '\n'; with word wrap, a line that is
  // too long breaks at a blank (kSoftBreak in place of the blank) or, in a word wider than the
  // line, between characters (kWordBreak).
  // widest, when asked, receives the width of the widest line.
  QString wrap(const QString& text, double width, bool wordWrap, double* widest = nullptr) const;
  // The height a number of lines takes, without the style's gaps.
  double textHeight(int lineCount) const;

 private:
  double advance(QChar c) const;
  void wrapParagraph(QStringView paragraph, double width, QString& out, double& widest) const;

  QFont font_;
  QFontMetricsF metrics_;
  double ascent_, height_, lineSpacing_;
  mutable std::vector<float> low_;  // advances of U+0000..U+04FF, negative when not yet known
  mutable QHash<char16_t, double> high_;
};

// The metrics of a report's styles, each made when first asked for.
class MetricsCache {
 public:
  explicit MetricsCache(const PreparedReport& report) : report_(report) {}
  const TextMetrics& operator()(int style);

 private:
  const PreparedReport& report_;
  std::vector<std::unique_ptr<TextMetrics>> metrics_;
};

}  // namespace tw::reports

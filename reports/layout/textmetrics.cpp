#include "reports/layout/textmetrics.h"

#include <algorithm>
#include <cmath>

namespace tw::reports {

namespace {
constexpr int kLow = 0x500;
}

QFont fontOf(const ItemStyle& style) {
  QFont font(style.family);
  font.setPixelSize(std::max(1, int(std::lround(style.pixelSize))));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  font.setStrikeOut(style.strikeOut);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

TextMetrics::TextMetrics(const ItemStyle& style)
    : font_(fontOf(style)),
      metrics_(font_),
      ascent_(metrics_.ascent()),
      height_(metrics_.height()),
      lineSpacing_(style.lineSpacing),
      low_(kLow, -1.0f) {}

double TextMetrics::advance(QChar c) const {
  const char16_t u = c.unicode();
  if (u < kLow) {
    float& w = low_[u];
    if (w < 0) w = float(metrics_.horizontalAdvance(c));
    return w;
  }
  auto it = high_.constFind(u);
  if (it != high_.constEnd()) return *it;
  const double w = metrics_.horizontalAdvance(c);
  high_.insert(u, w);
  return w;
}

double TextMetrics::width(QStringView text) const {
  double w = 0;
  for (QChar c : text) w += advance(c);
  return w;
}

double TextMetrics::textHeight(int lineCount) const {
  if (lineCount <= 0) return 0;
  return lineCount * lineHeight() - lineSpacing_;
}

QString TextMetrics::wrap(const QString& text, double width, bool wordWrap, double* widest) const {
  // Most texts are one line that fits: they come back as they are, sharing their data.
  if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
    const double whole = (widest || (wordWrap && width > 0)) ? this->width(text) : 0;
    if (!wordWrap || width <= 0 || whole <= width) {
      if (widest) *widest = whole;
      return text;
    }
  }
  QString out;
  double wide = 0;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i <= n; ++i) {
    if (i < n && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r')) continue;
    const QStringView paragraph = QStringView(text).mid(start, i - start);
    if (start > 0) out += QLatin1Char('\n');
    if (wordWrap) {
      wrapParagraph(paragraph, width, out, wide);
    } else {
      out += paragraph;
      if (widest) wide = std::max(wide, this->width(paragraph));
    }
    if (i < n && text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (widest) *widest = wide;
  return out;
}

void TextMetrics::wrapParagraph(QStringView p, double width, QString& out, double& widest) const {
  const double whole = this->width(p);
  if (width <= 0 || whole <= width) {
    out += p;
    widest = std::max(widest, whole);
    return;
  }
  qsizetype lineStart = 0;
  double lineWidth = 0;
  qsizetype lastBreak = -1;  // a blank where the line may end
  for (qsizetype i = 0; i < p.size(); ++i) {
    const QChar c = p[i];
    const double w = advance(c);
    if (c == QLatin1Char(' ')) {
      lastBreak = i;
      lineWidth += w;
      continue;
    }
    if (lineWidth + w > width && i > lineStart) {
      if (lastBreak > lineStart) {
        QStringView line = p.mid(lineStart, lastBreak - lineStart);
        while (line.endsWith(QLatin1Char(' '))) line.chop(1);
        out += line;
        widest = std::max(widest, this->width(line));
        out += kSoftBreak;
        lineStart = lastBreak + 1;
      } else {
        out += p.mid(lineStart, i - lineStart);
        widest = std::max(widest, this->width(p.mid(lineStart, i - lineStart)));
        out += kWordBreak;
        lineStart = i;
      }
      while (lineStart < i && p[lineStart] == QLatin1Char(' ')) ++lineStart;
      lastBreak = -1;
      lineWidth = this->width(p.mid(lineStart, i - lineStart));
    }
    lineWidth += w;
  }
  QStringView rest = p.mid(lineStart);
  while (rest.endsWith(QLatin1Char(' '))) rest.chop(1);
  out += rest;
  widest = std::max(widest, this->width(rest));
}

const TextMetrics& MetricsCache::operator()(int style) {
  if (size_t(style) >= metrics_.size()) metrics_.resize(size_t(style) + 1);
  auto& m = metrics_[size_t(style)];
  if (!m) m = std::make_unique<TextMetrics>(report_.style(style));
  return *m;
}

QStringList splitLines(const QString& text) {
  QStringList out;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!isLineBreak(text[i])) continue;
    out << text.mid(start, i - start);
    start = i + 1;
  }
  out << text.mid(start);
  return out;
}

}  // namespace tw::reports

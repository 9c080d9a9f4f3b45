#include "reports/expr/displayformat.h"

#include "core/error.h"

namespace tw::reports {

DisplayFormat::Kind DisplayFormat::kindOf(QStringView name) {
  if (name.compare(u"fkNumeric", Qt::CaseInsensitive) == 0) return Numeric;
  if (name.compare(u"fkDateTime", Qt::CaseInsensitive) == 0) return DateTime;
  if (name.compare(u"fkBoolean", Qt::CaseInsensitive) == 0) return Boolean;
  return Text;
}

DisplayFormat DisplayFormat::inlineFormat(const QString& spec) {
  DisplayFormat f;
  if (spec.isEmpty()) return f;
  switch (spec[0].toLower().unicode()) {
    case 'n':
      f.kind = Numeric;
      break;
    case 'd':
      f.kind = DateTime;
      break;
    case 'b':
      f.kind = Boolean;
      break;
    default:
      return f;
  }
  f.formatStr = spec.mid(1);
  return f;
}

QString formatValue(const Value& value, const DisplayFormat& format) {
  switch (format.kind) {
    case DisplayFormat::Text:
      return value.toString();
    case DisplayFormat::Numeric: {
      if (value.isNull()) return QString();
      if (value.isString()) {
        // A text that is no number stays as it is.
        bool ok = false;
        value.stringRef().trimmed().toDouble(&ok);
        if (!ok) return value.stringRef();
      }
      const double d = value.toDouble();
      if (format.formatStr.contains(QLatin1Char('%')))
        return textformat::formatWith(format.formatStr, d, value.toString(), format.separators);
      return textformat::formatFloat(format.formatStr, d, format.separators);
    }
    case DisplayFormat::DateTime: {
      if (value.isNull()) return QString();
      if (value.isString()) {
        const QDateTime dt = textformat::strToDateTime(value.stringRef());
        if (!dt.isValid()) return value.stringRef();
        return textformat::formatDateTime(format.formatStr, toDays(dt));
      }
      return textformat::formatDateTime(format.formatStr, value.toDouble());
    }
    case DisplayFormat::Boolean: {
      const qsizetype comma = format.formatStr.indexOf(QLatin1Char(','));
      if (comma < 0) return value.toString();
      return value.toBool() ? format.formatStr.mid(comma + 1) : format.formatStr.left(comma);
    }
  }
  return value.toString();
}

namespace {

// The position of the inline format's " #" outside quotes, or -1.
qsizetype inlineFormatAt(const QString& e) {
  qsizetype found = -1;
  bool quoted = false;
  for (qsizetype i = 0; i + 2 < e.size(); ++i) {
    if (e[i] == QLatin1Char('\'')) quoted = !quoted;
    if (quoted || e[i] != QLatin1Char(' ') || e[i + 1] != QLatin1Char('#')) continue;
    const QChar kind = e[i + 2].toLower();
    if (kind == QLatin1Char('n') || kind == QLatin1Char('d') || kind == QLatin1Char('b')) found = i;
  }
  return found;
}

}  // namespace

std::vector<MemoPart> splitMemoText(const QString& text, QChar open, QChar close) {
  std::vector<MemoPart> parts;
  QString literal;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    if (text[i] != open) {
      literal += text[i++];
      continue;
    }
    // The matching close bracket, skipping quoted text and nested brackets.
    qsizetype j = i + 1;
    int depth = 1;
    bool quoted = false;
    for (; j < n; ++j) {
      const QChar c = text[j];
      if (c == QLatin1Char('\'')) quoted = !quoted;
      if (quoted) continue;
      if (c == open && open != close) ++depth;
      if (c == close && --depth == 0) break;
    }
    if (j >= n) {  // not closed: plain text
      literal += text.mid(i);
      break;
    }
    if (!literal.isEmpty()) {
      parts.push_back({literal, false, {}});
      literal.clear();
    }
    QString expression = text.mid(i + 1, j - i - 1);
    MemoPart part{expression, true, {}};
    const qsizetype at = inlineFormatAt(expression);
    if (at >= 0) {
      part.text = expression.left(at);
      part.inlineFormat = expression.mid(at + 2);
    }
    parts.push_back(std::move(part));
    i = j + 1;
  }
  if (!literal.isEmpty()) parts.push_back({literal, false, {}});
  return parts;
}

}  // namespace tw::reports

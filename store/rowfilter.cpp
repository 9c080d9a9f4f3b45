#include "rowfilter.h"

#include "core/error.h"
#include "store/sqltext.h"

namespace tw::store {

namespace {

bool isWildcard(QChar c) {
  return c == QLatin1Char('%') || c == QLatin1Char('*');
}

[[noreturn]] void refuse(const QString& expression) {
  throw Error(QStringLiteral("Filter expression not supported: %1").arg(expression));
}

qsizetype skipBlanks(const QString& s, qsizetype i) {
  while (i < s.size() && s[i].isSpace()) ++i;
  return i;
}

}  // namespace

RowFilter RowFilter::parse(const QString& expression) {
  const QString& s = expression;
  qsizetype i = skipBlanks(s, 0);
  const qsizetype nameStart = i;
  if (i >= s.size() || !isNameStart(s[i])) refuse(expression);
  while (i < s.size() && isNameChar(s[i])) ++i;
  RowFilter filter;
  filter.field_ = s.mid(nameStart, i - nameStart);
  const qsizetype afterName = i;
  i = skipBlanks(s, i);
  if (i == afterName || s.mid(i, 4).compare(QLatin1String("LIKE"), Qt::CaseInsensitive) != 0)
    refuse(expression);
  i += 4;
  const qsizetype afterLike = i;
  i = skipBlanks(s, i);
  if (i == afterLike || i >= s.size() || s[i] != QLatin1Char('\'')) refuse(expression);
  ++i;
  QString pattern;
  bool closed = false;
  while (i < s.size()) {
    if (s[i] == QLatin1Char('\'')) {
      if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\'')) {
        pattern += QLatin1Char('\'');
        i += 2;
        continue;
      }
      closed = true;
      ++i;
      break;
    }
    pattern += s[i++];
  }
  if (!closed || skipBlanks(s, i) != s.size()) refuse(expression);

  filter.openStart_ = !pattern.isEmpty() && isWildcard(pattern.front());
  filter.openEnd_ = !pattern.isEmpty() && isWildcard(pattern.back());
  QString piece;
  for (QChar c : std::as_const(pattern)) {
    if (isWildcard(c)) {
      filter.pieces_.append(piece.toCaseFolded());
      piece.clear();
    } else {
      piece += c;
    }
  }
  filter.pieces_.append(piece.toCaseFolded());
  return filter;
}

bool RowFilter::matches(const QString& text) const {
  const QString folded = text.toCaseFolded();
  if (pieces_.size() == 1) return folded == pieces_.front();
  // With wildcards between the pieces, the earliest match of each piece in turn decides.
  const QString& first = pieces_.front();
  if (!openStart_ && !folded.startsWith(first)) return false;
  qsizetype pos = openStart_ ? 0 : first.size();
  for (qsizetype k = openStart_ ? 0 : 1; k + 1 < pieces_.size(); ++k) {
    const QString& piece = pieces_[k];
    if (piece.isEmpty()) continue;
    const qsizetype found = folded.indexOf(piece, pos);
    if (found < 0) return false;
    pos = found + piece.size();
  }
  const QString& last = pieces_.back();
  if (openEnd_) return true;
  return folded.size() - last.size() >= pos && folded.endsWith(last);
}

SortOrder SortOrder::parse(const QString& text) {
  SortOrder order;
  const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return order;
  auto bad = [&] { return Error(QStringLiteral("Sort order not supported: %1").arg(text)); };
  if (words.size() > 2 || !isNameStart(words[0][0])) throw bad();
  for (QChar c : words[0])
    if (!isNameChar(c)) throw bad();
  order.field = words[0];
  if (words.size() == 2) {
    if (words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
      order.descending = true;
    else if (words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
      throw bad();
  }
  return order;
}

}  // namespace tw::store

#include "sqltext.h"

namespace tw::store {

namespace {

// Index just past a quoted run that starts at i with the quote character q (doubled q escapes).
qsizetype skipQuoted(const QString& s, qsizetype i, QChar q) {
  ++i;
  while (i < s.size()) {
    if (s[i] == q) {
      if (i + 1 < s.size() && s[i + 1] == q) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return i;
}

}  // namespace

QStringList parameterNames(const QString& sql) {
  QStringList names;
  qsizetype i = 0;
  const qsizetype n = sql.size();
  while (i < n) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      i = skipQuoted(sql, i, c);
    } else if (c == QLatin1Char('[')) {
      const qsizetype end = sql.indexOf(QLatin1Char(']'), i + 1);
      i = end < 0 ? n : end + 1;
    } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
      i = end < 0 ? n : end + 1;
    } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
      qsizetype j = i + 1;
      while (j < n && isNameChar(sql[j])) ++j;
      const QString name = sql.mid(i + 1, j - i - 1);
      bool seen = false;
      for (const QString& known : std::as_const(names))
        if (known.compare(name, Qt::CaseInsensitive) == 0) seen = true;
      if (!seen) names.append(name);
      i = j;
    } else {
      ++i;
    }
  }
  return names;
}

QString quoteIdentifier(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace tw::store

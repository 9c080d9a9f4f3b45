#pragma once

#include <QStringList>

namespace tw::store {

// The names (without the colon) of the named parameters ":name" of an SQL text, in the order of
// their first appearance; string literals, quoted names and comments are skipped.
QStringList parameterNames(const QString& sql);

// The characters of an SQL name: a letter or '_' to begin, then letters, digits or '_'.
inline bool isNameStart(QChar c) {
  return c.isLetter() || c == QLatin1Char('_');
}
inline bool isNameChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// An identifier quoted for SQLite.
QString quoteIdentifier(const QString& name);

}  // namespace tw::store

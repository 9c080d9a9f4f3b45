#pragma once

#include <QStringList>

namespace tw::store {

// The names (without the colon) of the named parameters ":name" of an SQL text, in the order of
// their first appearance; string literals, quoted names and comments are skipped.
QStringList parameterNames(const QString& sql);

// An identifier quoted for SQLite.
QString quoteIdentifier(const QString& name);

}  // namespace tw::store

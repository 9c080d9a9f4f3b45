#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <ostream>

#include "store/database.h"
#include "store/datasource.h"
#include "store/query.h"
#include "tests/support/testdb.h"

// Readable failures for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace tw::test {

// Two registers that share day and document numbers, with days, documents and lines.
extern const char* const kJournalRows;

// A test database with the journal rows, and the program's connection to it.
class StoreTest : public ::testing::Test {
 protected:
  StoreTest();
  TestDatabase db;
  store::Database con;
};

// The text of one field over every row of the query's present view.
QStringList columnOf(const store::Query& query, const QString& field);

// Counts the statements SQLite runs on a connection while it lives.
class StatementCounter {
 public:
  explicit StatementCounter(store::Database& db);
  ~StatementCounter();
  int count = 0;

 private:
  store::Database& db_;
};

}  // namespace tw::test

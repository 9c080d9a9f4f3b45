#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tw::test {

// A temporary folder that holds bazes/bazess.db made from the shipped schema.
class TestDatabase {
 public:
  TestDatabase();
  QString folder() const { return dir_.path(); }
  QString path() const;  // <folder>/bazes/bazess.db
  // Runs SQL against the file directly, bypassing the program (fixtures and checks).
  void exec(const QString& sql) const;
  // The first column of the first row of a query, as text; empty when there is no row.
  QString scalar(const QString& sql) const;

 private:
  QTemporaryDir dir_;
};

// The first column of the first row of a query on any database file, as text.
QString scalarAt(const QString& path, const QString& sql);

// The shipped schema's text.
QString schemaSql();

}  // namespace tw::test

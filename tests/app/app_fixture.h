#pragma once

#include <QStringList>
#include <memory>

#include "app/program.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testdb.h"

class QAbstractItemView;

namespace tw::test {

// What a grid shows, a line per row with its cells joined by " | ".
QStringList gridRows(const QAbstractItemView* grid);

// The whole program started on a test database, with its outside world recorded instead of used.
class AppFixture {
 public:
  static QDateTime defaultNow() { return QDateTime(QDate(2016, 3, 5), QTime(9, 4, 7)); }
  // setupSql runs against the test database before the program starts.
  // readAhead: the sales queries are read while the window shows, as in the program.
  explicit AppFixture(const QDateTime& now = defaultNow(), const QString& setupSql = {},
                      bool readAhead = false);
  explicit AppFixture(const QString& setupSql) : AppFixture(defaultNow(), setupSql) {}
  ~AppFixture();

  TForm1& form1() { return program->form1(); }

  TestDatabase db;
  ScriptedDialogs dialogs;
  QStringList started;  // "program|workdir" of every start of a process
  QStringList opened;   // every file or page handed to the desktop's opener
  int quits = 0;
  QList<int> pauses;  // every blocking wait asked for, in milliseconds
  std::unique_ptr<Program> program;

 private:
  QString savedCurrent_;
};

}  // namespace tw::test

#pragma once

// Inside the dataset layer only: what a query reading by pick keeps (see query_lazy.cpp).
#include <QSet>
#include <QString>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

#include "store/query.h"
#include "store/rowfetch.h"

namespace tw::store {

struct Query::Lazy {
  QString table;
  int watcher = 0;
  int closeWatcher = 0;
  qint64 lastKey = 0;  // rows above it were stored after the open
  std::vector<ColumnPlan> plan;
  int keyColumn = 0;  // result column of the key
  QString pickSql;
  // Picks read through a reading connection of their own, so the program's connection runs
  // nothing when a master moves.
  sqlite3* reader = nullptr;
  sqlite3_stmt* pick = nullptr;
  QSet<qint64> keysRead;
  QSet<QString> picksRead;
  int picks = 0;
};

}  // namespace tw::store

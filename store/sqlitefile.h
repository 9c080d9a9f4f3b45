#pragma once

#include <QString>

struct sqlite3;

namespace tw::store {

// A short-lived handle on a database file, for work on the file as a whole (copies, checks)
// outside the program's own connection. Failures throw tw::Error with SQLite's text.
class SqliteFile {
 public:
  // flags are sqlite3_open_v2 flags; a missing file is never created unless they ask for it.
  // Errors begin with label, the path when it is empty.
  SqliteFile(const QString& path, int flags, const QString& label = QString());
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  sqlite3* handle() const { return db_; }
  void exec(const char* sql);
  // Closes now, so that SQLite folds the write-ahead log into the file and removes it.
  void close();
  [[noreturn]] void fail() const;

 private:
  QString label_;
  sqlite3* db_ = nullptr;
};

}  // namespace tw::store

#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tw::store {

class FetchJob;

// The one connection to the database file. Prepared statements are kept for reuse, because the
// journal import posts thousands of rows through the same few statements.
class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing file for reading and writing; a missing file is an error, never created.
  void open(const QString& path);
  // Checkpoints the write-ahead log into the file and closes, so no -wal or -shm file is left.
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const QString& path() const { return path_; }

  // Runs one statement; parameters are given by name without the colon. Returns the number of rows
  // it changed.
  int exec(const QString& sql, const QVariantMap& params = {});

  // The raw handle, for SQLite's own APIs (the online backup). Null while closed.
  sqlite3* handle() const { return db_; }

  // A prepared statement from the cache (or freshly prepared); give it back with release().
  sqlite3_stmt* acquire(const QString& sql);
  void release(const QString& sql, sqlite3_stmt* statement);

  // Throws tw::Error with SQLite's message for the last failure on this connection.
  [[noreturn]] void fail() const;

  // Rows changed through this connection so far: a read started earlier saw the same database
  // when this has not moved (and no transaction is open).
  qint64 changeCount() const;

  // Read-only connections for reads on other threads (FetchJob), kept for reuse while open.
  sqlite3* takeReader();
  void giveReader(sqlite3* reader);
  // Called with every statement that may write, before it runs (a dataset that reads its rows as
  // asked learns of writes it must read before). Returns an id for unwatch.
  int watchWrites(std::function<void(sqlite3_stmt*)> watcher);
  // Called (with a null statement) when the connection closes.
  int watchClose(std::function<void(sqlite3_stmt*)> watcher);
  // Drops a watcher of either kind.
  void unwatch(int id);

  // Reads running on other threads; closing stops them first.
  void addJob(FetchJob* job) { jobs_.insert(job); }
  void removeJob(FetchJob* job) { jobs_.remove(job); }

  // Work to undo in memory when the running Transaction rolls back (datasets that posted in it).
  bool inTransaction() const { return transactionDepth_ > 0; }
  void addUndo(std::function<void()> undo);

 private:
  friend class Transaction;
  void finalizeCache();
  void announceWrite(sqlite3_stmt* st);
  void announceOrRelease(const QString& sql, sqlite3_stmt* st);

  sqlite3* db_ = nullptr;
  QString path_;
  QMultiHash<QString, sqlite3_stmt*> idle_;
  int transactionDepth_ = 0;
  std::vector<std::function<void()>> undo_;
  std::vector<sqlite3*> readers_;
  std::map<int, std::function<void(sqlite3_stmt*)>> watchers_;
  std::map<int, std::function<void(sqlite3_stmt*)>> closeWatchers_;
  int lastWatcher_ = 0;
  QSet<FetchJob*> jobs_;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless commit() ran. Rows that
// datasets posted inside it are taken out of their snapshots again when it rolls back.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();
  void rollback();

 private:
  Database& db_;
  bool done_ = false;
};

// A cached statement for one use: parameters bound, stepped, then returned to the cache.
class Statement {
 public:
  Statement(Database& db, const QString& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* handle() const { return st_; }
  // Binds a value by its 1-based position; QDateTime as local time text "YYYY-MM-DD HH:MM:SS".
  void bind(int position, const QVariant& value);
  // Binds every named parameter of the text from params (by name, no colon); missing ones are NULL.
  void bindNamed(const QVariantMap& params);
  // True while a row is ready; false when done. Throws on failure.
  bool step();

 private:
  Database& db_;
  QString sql_;
  sqlite3_stmt* st_;
};

// Binds a value to a statement of any connection as Statement::bind does; SQLite's result code.
int bindValue(sqlite3_stmt* statement, int position, const QVariant& value);

// The stored text of a local date-time.
QString storedDateTime(const QDateTime& value);
// Reads the stored text back; an invalid QDateTime when it is not a date-time.
QDateTime parseStoredDateTime(const QString& text);

}  // namespace tw::store

#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "store/rowfetch.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tw::store {

class Database;

// A query's rows read on a thread of their own, through a reading connection of their own, as the
// database stood when the read was started: the write-ahead log lets the one connection that
// writes go on meanwhile without the read seeing it.
//
// Only the creating thread calls the members; the reading thread touches the statement and the
// rows until wait() returns.
class FetchJob {
 public:
  // Prepares the text on a reading connection (throws tw::Error when it does not prepare).
  FetchJob(Database& db, const QString& sql);
  ~FetchJob();
  FetchJob(const FetchJob&) = delete;
  FetchJob& operator=(const FetchJob&) = delete;

  // For binding and describing the columns before start().
  sqlite3_stmt* statement() const { return st_; }
  // Fixes what the read sees (the database as it is now) and starts reading. With previewRows,
  // the first rows are also copied out as they come (see whenPreview).
  void start(std::vector<ColumnPlan> plan, int previewRows = 0);
  // Calls back on the reading thread once the first rows can be shown (never when the read ends
  // first); preview() then holds them, each row's values in field order.
  void whenPreview(std::function<void()> callback);
  std::vector<QVector<QVariant>> preview();
  // Calls back once the read has ended, on the reading thread (at once, on this one, when it has
  // ended already).
  void whenRead(std::function<void()> callback);
  // Waits for the last row. Throws tw::Error with SQLite's message when the read failed.
  RowFetch& wait();
  // Stops a running read and gives the connection back; wait() then fails. Also called by the
  // database when it closes.
  void abandon();

 private:
  void read();
  void copyPreview();

  Database* db_;
  sqlite3* reader_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
  std::optional<RowFetch> rows_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  QString error_;
  bool waited_ = false;
  std::mutex mutex_;
  bool ended_ = false;
  std::function<void()> whenRead_;
  int previewRows_ = 0;
  std::vector<QVector<QVariant>> preview_;
  std::function<void()> whenPreview_;
};

}  // namespace tw::store

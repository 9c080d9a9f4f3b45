#include "fetchjob.h"

#include <sqlite3.h>

#include "core/error.h"
#include "store/database.h"

namespace tw::store {

FetchJob::FetchJob(Database& db, const QString& sql) : db_(&db) {
  reader_ = db.takeReader();
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v2(reader_, text.constData(), int(text.size()), &st_, nullptr) != SQLITE_OK ||
      !st_) {
    const QString message =
        st_ ? QString::fromUtf8(sqlite3_errmsg(reader_)) : QStringLiteral("The statement is empty");
    abandon();
    throw Error(message);
  }
  db.addJob(this);
}

FetchJob::~FetchJob() {
  abandon();
}

void FetchJob::start(std::vector<ColumnPlan> plan, int previewRows) {
  rows_.emplace(std::move(plan));
  previewRows_ = previewRows;
  // The read transaction begins with the first page read and holds until COMMIT.
  if (sqlite3_exec(reader_, "BEGIN; SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr,
                   nullptr) != SQLITE_OK) {
    error_ = QString::fromUtf8(sqlite3_errmsg(reader_));
    return;
  }
  thread_ = std::thread([this] {
    read();
    std::function<void()> callback;
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
      callback = whenRead_;
    }
    // A read stopped from outside has nobody waiting for its end.
    if (callback && !stop_) callback();
  });
}

void FetchJob::whenRead(std::function<void()> callback) {
  {
    std::lock_guard lock(mutex_);
    if (!ended_ && thread_.joinable()) {
      whenRead_ = std::move(callback);
      return;
    }
  }
  callback();
}

void FetchJob::read() {
  int rc;
  while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
    if (stop_.load(std::memory_order_relaxed)) return;
    rows_->take(st_);
    if (rows_->rows() == quint32(previewRows_)) copyPreview();
  }
  if (rc != SQLITE_DONE) {
    error_ = QString::fromUtf8(sqlite3_errmsg(reader_));
    return;
  }
  rows_->finish();
}

void FetchJob::copyPreview() {
  // Still on the reading thread, before helpers keep any column.
  std::vector<QVector<QVariant>> rows(static_cast<size_t>(previewRows_));
  for (quint32 r = 0; r < quint32(previewRows_); ++r)
    for (CompactColumn& column : rows_->columns()) rows[r].append(column.value(r));
  std::function<void()> callback;
  {
    std::lock_guard lock(mutex_);
    preview_ = std::move(rows);
    callback = whenPreview_;
  }
  if (callback) callback();
}

void FetchJob::whenPreview(std::function<void()> callback) {
  {
    std::lock_guard lock(mutex_);
    if (preview_.empty()) {
      whenPreview_ = std::move(callback);
      return;
    }
  }
  callback();
}

std::vector<QVector<QVariant>> FetchJob::preview() {
  std::lock_guard lock(mutex_);
  return preview_;
}

RowFetch& FetchJob::wait() {
  if (thread_.joinable()) thread_.join();
  if (!waited_ && reader_) {
    waited_ = true;
    sqlite3_finalize(st_);
    st_ = nullptr;
    sqlite3_exec(reader_, "COMMIT", nullptr, nullptr, nullptr);
    db_->giveReader(reader_);
    db_->removeJob(this);
    reader_ = nullptr;
  }
  if (!error_.isEmpty()) throw Error(error_);
  if (!rows_ || stop_) throw Error(QStringLiteral("The read was stopped"));
  return *rows_;
}

void FetchJob::abandon() {
  if (!reader_) return;
  stop_ = true;
  sqlite3_interrupt(reader_);
  if (thread_.joinable()) thread_.join();
  sqlite3_finalize(st_);
  st_ = nullptr;
  // An interrupted read leaves its transaction open; a closed one is never given back.
  sqlite3_close_v2(reader_);
  reader_ = nullptr;
  db_->removeJob(this);
}

}  // namespace tw::store

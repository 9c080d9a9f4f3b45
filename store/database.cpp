/*
 * Keeps one read-write SQLite connection, a cache of prepared statements and a small pool of
 * read-only connections. A Statement takes its prepared statement out of the cache, binds, steps
 * and hands it back when destroyed; write watchers hear of it on the way out, before any value is
 * bound. A Transaction brackets such statements and, on rollback, also runs the undo callbacks
 * collected meanwhile. Closing stops the reading jobs and tells the close watchers before any
 * handle goes away. SQLite failures here mostly surface as thrown Errors, while bindValue returns
 * the result code.
 */
#include "database.h"

#include <sqlite3.h>

#include <QDateTime>

#include "core/error.h"
#include "store/fetchjob.h"
#include "store/namecollation.h"

namespace tw::store {

namespace {

// Statements kept per connection; beyond this a released statement is finalized instead.
constexpr int kCacheLimit = 128;
// How long a call waits on another connection's lock before it fails as busy, for the writer and
// the readers alike.
constexpr int kBusyTimeoutMs = 5000;
// Idle reading connections kept; more are closed when given back.
constexpr size_t kIdleReaders = 4;

}  // namespace

// An exception leaving a destructor would end the program, and close() runs jobs' and watchers'
// code that may throw.
Database::~Database() {
  try {
    close();
  } catch (...) {
    // Closing is best effort when the owner goes away.
  }
}

void Database::open(const QString& path) {
  close();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite usually hands out a handle even when opening fails, so the message is copied from it
  // first and the handle then closed; it is null only when memory ran out.
  if (rc != SQLITE_OK) {
    const QString text =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    sqlite3_close(db);
    throw Error(QStringLiteral("Cannot open the database %1: %2").arg(path, text));
  }
  // Set before the setup below because exec() works through db_; if the setup throws, it goes back
  // to null so that isOpen() stays truthful.
  db_ = db;
  path_ = path;
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  try {
    registerNameCollation(db_);
    exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

void Database::close() {
  if (!db_) return;
  // Loops over a copy, so a job may call removeJob() while it is being abandoned. Jobs stop first
  // because they may still be reading through connections of their own.
  for (FetchJob* job : QSet<FetchJob*>(jobs_)) job->abandon();
  const auto closing = closeWatchers_;
  for (const auto& [id, watcher] : closing) watcher(nullptr);
  for (sqlite3* reader : readers_) sqlite3_close_v2(reader);
  readers_.clear();
  finalizeCache();
  // Emptying the log first lets the last close delete it together with the shared-memory file.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  // The v2 close tolerates statements still held by a Statement: SQLite frees the connection once
  // the last is finalized, which release() does when it finds db_ null.
  sqlite3_close_v2(db_);
  db_ = nullptr;
  transactionDepth_ = 0;
  undo_.clear();
}

// Counts from the opening of the connection, so after a reopen it starts at 0 again; compare only
// values taken within one open.
qint64 Database::changeCount() const {
  return db_ ? sqlite3_total_changes64(db_) : 0;
}

sqlite3* Database::takeReader() {
  if (!db_) throw Error(QStringLiteral("The database is not open"));
  if (!readers_.empty()) {
    sqlite3* reader = readers_.back();
    readers_.pop_back();
    return reader;
  }
  sqlite3* reader = nullptr;
  if (sqlite3_open_v2(path_.toUtf8().constData(), &reader,
                      SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    const QString text =
        reader ? QString::fromUtf8(sqlite3_errmsg(reader)) : QStringLiteral("out of memory");
    sqlite3_close(reader);
    throw Error(QStringLiteral("Cannot open the database %1: %2").arg(path_, text));
  }
  sqlite3_extended_result_codes(reader, 1);
  sqlite3_busy_timeout(reader, kBusyTimeoutMs);
  try {
    // Collations belong to a connection, so each reader needs its own registration or queries
    // naming the collation would fail on it.
    registerNameCollation(reader);
  } catch (...) {
    sqlite3_close(reader);
    throw;
  }
  return reader;
}

void Database::giveReader(sqlite3* reader) {
  if (!reader) return;
  // A reader outside autocommit still has a transaction open; reused, it would go on seeing the
  // old state of the database.
  if (!db_ || readers_.size() >= kIdleReaders || !sqlite3_get_autocommit(reader)) {
    sqlite3_close_v2(reader);
    return;
  }
  readers_.push_back(reader);
}

void Database::finalizeCache() {
  for (sqlite3_stmt* st : std::as_const(idle_)) sqlite3_finalize(st);
  idle_.clear();
}

// SQLite's message describes the latest call on the connection, so call this directly after the
// failing one, before anything else uses db_.
void Database::fail() const {
  if (!db_) throw Error(QStringLiteral("The database is not open"));
  throw Error(QString::fromUtf8(sqlite3_errmsg(db_)));
}

sqlite3_stmt* Database::acquire(const QString& sql) {
  if (!db_) throw Error(QStringLiteral("The database is not open"));
  auto it = idle_.find(sql);
  if (it != idle_.end()) {
    sqlite3_stmt* st = it.value();
    // Taken out of the cache while in use, so two users of the same SQL never share a cursor: the
    // second finds no entry and prepares another, and both may later sit idle under the same text.
    idle_.erase(it);
    announceOrRelease(sql, st);
    return st;
  }
  sqlite3_stmt* st = nullptr;
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st,
                         nullptr) != SQLITE_OK)
    fail();
  // Text holding only blanks or comments prepares without an error but gives no statement.
  if (!st) throw Error(QStringLiteral("The statement is empty"));
  announceOrRelease(sql, st);
  return st;
}

// If a watcher throws, the caller never receives the statement and could not give it back, so it
// is released here.
void Database::announceOrRelease(const QString& sql, sqlite3_stmt* st) {
  try {
    announceWrite(st);
  } catch (...) {
    release(sql, st);
    throw;
  }
}

void Database::announceWrite(sqlite3_stmt* st) {
  if (watchers_.empty() || sqlite3_stmt_readonly(st)) return;
  // Copied so that a watcher may add or drop watchers during the call.
  const auto watchers = watchers_;
  for (const auto& [id, watcher] : watchers) watcher(st);
}

int Database::watchWrites(std::function<void(sqlite3_stmt*)> watcher) {
  watchers_[++lastWatcher_] = std::move(watcher);
  return lastWatcher_;
}

// Both kinds of watcher draw ids from lastWatcher_, so an id is in at most one map and erasing
// from both cannot hit a stranger.
void Database::unwatch(int id) {
  watchers_.erase(id);
  closeWatchers_.erase(id);
}

int Database::watchClose(std::function<void(sqlite3_stmt*)> watcher) {
  closeWatchers_[++lastWatcher_] = std::move(watcher);
  return lastWatcher_;
}

void Database::release(const QString& sql, sqlite3_stmt* statement) {
  if (!statement) return;
  // Reset ends the read or write the statement had open; clearing the bindings keeps one use's
  // values from leaking into the next.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (!db_ || idle_.size() >= kCacheLimit) {
    sqlite3_finalize(statement);
    return;
  }
  idle_.insert(sql, statement);
}

int Database::exec(const QString& sql, const QVariantMap& params) {
  Statement st(*this, sql);
  st.bindNamed(params);
  while (st.step()) {
  }
  return sqlite3_changes(db_);
}

// Outside a transaction there is nothing to roll back, so the callback is dropped.
void Database::addUndo(std::function<void()> undo) {
  if (transactionDepth_ > 0) undo_.push_back(std::move(undo));
}

// Transactions do not nest: a second BEGIN fails and throws before the depth or the undo list of
// the outer one is touched.
Transaction::Transaction(Database& db) : db_(db) {
  db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
  db_.transactionDepth_ = 1;
  db_.undo_.clear();
}

Transaction::~Transaction() {
  if (!done_) rollback();
}

void Transaction::commit() {
  if (done_) return;
  // When COMMIT throws, done_ is still false, so the destructor rolls back and the undo callbacks
  // run.
  db_.exec(QStringLiteral("COMMIT"));
  done_ = true;
  db_.transactionDepth_ = 0;
  db_.undo_.clear();
}

void Transaction::rollback() {
  if (done_) return;
  done_ = true;
  db_.transactionDepth_ = 0;
  // SQLite may already have rolled back on its own after a failed statement.
  if (db_.isOpen() && !sqlite3_get_autocommit(db_.handle()))
    sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  std::vector<std::function<void()>> undo;
  // The list is emptied before the callbacks run, and they go newest first, so each meets the
  // state its own change left behind.
  undo.swap(db_.undo_);
  for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
    try {
      (*it)();
    } catch (...) {
      // An undo only touches memory; a failing one must not stop the others.
    }
  }
}

Statement::Statement(Database& db, const QString& sql) : db_(db), sql_(sql), st_(db.acquire(sql)) {}

Statement::~Statement() {
  db_.release(sql_, st_);
}

// The variant's type picks the storage class: whole numbers and booleans as integers, floating
// point as real, byte arrays as blobs, dates and the rest as text. A QDate is written as the start
// of its day.
int bindValue(sqlite3_stmt* st, int position, const QVariant& value) {
  int rc = SQLITE_OK;
  if (value.isNull()) {
    rc = sqlite3_bind_null(st, position);
  } else {
    switch (value.typeId()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Bool:
      case QMetaType::Long:
      case QMetaType::Short:
        rc = sqlite3_bind_int64(st, position, value.toLongLong());
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        rc = sqlite3_bind_double(st, position, value.toDouble());
        break;
      case QMetaType::QDateTime: {
        const QByteArray text = storedDateTime(value.toDateTime()).toLatin1();
        rc = sqlite3_bind_text(st, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::QDate: {
        const QByteArray text = storedDateTime(value.toDate().startOfDay()).toLatin1();
        rc = sqlite3_bind_text(st, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc =
            sqlite3_bind_blob(st, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::QString: {
        // The QString outlives the step, so SQLite may read its UTF-16 data in place.
        const QString& text = *static_cast<const QString*>(value.constData());
        // The length is in bytes, two for each UTF-16 unit: "abc" passes 6.
        rc =
            sqlite3_bind_text16(st, position, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        break;
      }
      default: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(st, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
      }
    }
  }
  return rc;
}

void Statement::bind(int position, const QVariant& value) {
  if (bindValue(st_, position, value) != SQLITE_OK) db_.fail();
}

void Statement::bindNamed(const QVariantMap& params) {
  const int count = sqlite3_bind_parameter_count(st_);
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(st_, i);
    // A plain "?" has no name and is skipped, staying null unless bound by position.
    if (!name) continue;
    // SQLite's name includes the prefix character, so ":id" is looked up as "id".
    const QString key = QString::fromUtf8(name + 1);
    auto it = params.constFind(key);
    bind(i, it == params.constEnd() ? QVariant() : it.value());
  }
}

bool Statement::step() {
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Needs no return after it, since fail() always throws.
  db_.fail();
}

// Fixed width with leading zeros, so for four-digit years text order is time order. Milliseconds
// are cut off: 08:05:09.750 is kept as 08:05:09.
QString storedDateTime(const QDateTime& value) {
  const QDateTime local = value.toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                           t.minute(), t.second());
}

QDateTime parseStoredDateTime(const QString& text) {
  // The stored form is fixed; reading it by hand keeps opening a large table quick.
  auto number = [&](qsizetype from, qsizetype length, int* out) {
    // Accepts digits only, so signs and blanks fail; "07" gives 0 * 10 + 0, then 0 * 10 + 7 = 7.
    int value = 0;
    for (qsizetype i = from; i < from + length; ++i) {
      const char16_t c = text[i].unicode();
      if (c < u'0' || c > u'9') return false;
      value = value * 10 + (c - u'0');
    }
    *out = value;
    return true;
  };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  const bool hasDate = text.size() >= 10 && text[4] == u'-' && text[7] == u'-' &&
                       number(0, 4, &y) && number(5, 2, &mo) && number(8, 2, &d);
  if (!hasDate) return {};
  const QDate date(y, mo, d);
  // Ten characters are a date alone, read as the start of that day; an impossible date gives an
  // invalid result.
  if (text.size() == 10) return date.startOfDay();
  // The length is tested first, which keeps the indexes up to 18 within the text; fractions of a
  // second or a "T" separator are refused.
  if (text.size() != 19 || text[10] != u' ' || text[13] != u':' || text[16] != u':' ||
      !number(11, 2, &h) || !number(14, 2, &mi) || !number(17, 2, &sec))
    return {};
  const QTime time(h, mi, sec);
  // Digits in the right places may still name no real moment, such as month 13 or hour 24.
  if (!date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time);
}

}  // namespace tw::store

#include "testdb.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace tw::test {

namespace {

struct Handle {
  sqlite3* db = nullptr;
  explicit Handle(const QString& path) {
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
      throw std::runtime_error("cannot open test database");
    sqlite3_busy_timeout(db, 5000);
  }
  ~Handle() { sqlite3_close(db); }
};

}  // namespace

QString schemaSql() {
  QFile f(QStringLiteral(TW_SCHEMA_PATH));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("schema file missing");
  return QString::fromUtf8(f.readAll());
}

TestDatabase::TestDatabase() {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  QDir(dir_.path()).mkpath(QStringLiteral("bazes"));
  exec(schemaSql());
}

QString TestDatabase::path() const {
  return dir_.path() + QStringLiteral("/bazes/bazess.db");
}

void TestDatabase::exec(const QString& sql) const {
  Handle h(path());
  char* err = nullptr;
  if (sqlite3_exec(h.db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string text = err ? err : "sqlite error";
    sqlite3_free(err);
    throw std::runtime_error(text);
  }
}

QString TestDatabase::scalar(const QString& sql) const {
  return scalarAt(path(), sql);
}

QString scalarAt(const QString& path, const QString& sql) {
  Handle h(path);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h.db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(h.db));
  QString out;
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
    out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return out;
}

}  // namespace tw::test

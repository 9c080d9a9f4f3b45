#include "store/sqlitefile.h"

#include <sqlite3.h>

#include "core/error.h"

namespace tw::store {

SqliteFile::SqliteFile(const QString& path, int flags, const QString& label)
    : label_(label.isEmpty() ? path : label) {
  if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) {
    const QString text =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
    sqlite3_close(db_);
    db_ = nullptr;
    throw Error(QStringLiteral("%1: %2").arg(label_, text));
  }
  sqlite3_extended_result_codes(db_, 1);
}

SqliteFile::~SqliteFile() {
  sqlite3_close(db_);
}

void SqliteFile::exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
}

void SqliteFile::close() {
  if (sqlite3_close(db_) != SQLITE_OK) fail();
  db_ = nullptr;
}

void SqliteFile::fail() const {
  throw Error(QStringLiteral("%1: %2").arg(label_, QString::fromUtf8(sqlite3_errmsg(db_))));
}

}  // namespace tw::store

#include "fuzzing/fuzz_support.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tw::fuzz {

namespace {

QByteArray schema() {
  QFile f(QStringLiteral(TW_SCHEMA_PATH));
  if (!f.open(QIODevice::ReadOnly)) fail("the schema file is readable");
  return f.readAll();
}

}  // namespace

QString scratchTemplate() {
  const QString shm = QStringLiteral("/dev/shm");
  const QString base =
      QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
  return base + QStringLiteral("/tillwise-fuzz-XXXXXX");
}

QString scratchDatabaseFolder() {
  static QTemporaryDir dir(scratchTemplate());
  static const bool made = [] {
    QDir(dir.path()).mkpath(QStringLiteral("bazes"));
    const QByteArray path = (dir.path() + QStringLiteral("/bazes/bazess.db")).toUtf8();
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(path.constData(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, schema().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
  }();
  require(made, "the scratch database is made");
  return dir.path();
}

QByteArray emptyDatabase() {
  static const QByteArray bytes = [] {
    QFile f(scratchDatabaseFolder() + QStringLiteral("/bazes/bazess.db"));
    if (!f.open(QIODevice::ReadOnly)) fail("the scratch database is readable");
    return f.readAll();
  }();
  return bytes;
}

ScratchStore& ScratchStore::get() {
  static ScratchStore store;
  return store;
}

ScratchStore::ScratchStore() {
  db.open(scratchDatabaseFolder() + QStringLiteral("/bazes/bazess.db"));
}

store::Query& ScratchStore::emptied(const QString& table) {
  std::unique_ptr<store::Query>& q = queries_[table];
  if (!q) {
    q = std::make_unique<store::Query>(table, &db);
    q->setSQL(QStringLiteral("select * from ") + table);
  }
  db.exec(QStringLiteral("DELETE FROM ") + table);
  q->close();
  q->open();
  return *q;
}

qint64 ScratchStore::count(const QString& sql) {
  store::Query q(QStringLiteral("count"), &db);
  q.setSQL(sql);
  q.open();
  return q.field(0).asInteger();
}

}  // namespace tw::fuzz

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

}  // namespace tw::fuzz

#include "tests/backup/archive_fixture.h"

#include <sqlite3.h>
#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace tw::test {

void writeZip(const QString& path, const std::vector<ZipEntry>& entries,
              const QByteArray& password) {
  int code = 0;
  zip_t* zip = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) throw std::runtime_error("cannot create test archive");
  for (const ZipEntry& e : entries) {
    zip_source_t* src = zip_source_buffer(zip, e.data.constData(), e.data.size(), 0);
    const zip_int64_t index = zip_file_add(zip, e.name.constData(), src, ZIP_FL_ENC_RAW);
    if (index < 0) throw std::runtime_error(zip_strerror(zip));
    if (!password.isEmpty() &&
        zip_file_set_encryption(zip, index, ZIP_EM_AES_256, password.constData()) != 0)
      throw std::runtime_error(zip_strerror(zip));
  }
  // The buffers are read here, while entries is still alive.
  if (zip_close(zip) != 0) throw std::runtime_error(zip_strerror(zip));
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return f.readAll();
}

void writeFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

std::map<QString, QByteArray> snapshot(const QString& folder) {
  std::map<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  const QDir root(folder);
  while (it.hasNext()) {
    const QString path = it.next();
    files[root.relativeFilePath(path)] = readFile(path);
  }
  return files;
}

namespace {

struct Connection {
  sqlite3* db = nullptr;
  explicit Connection(const QString& path) {
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
      sqlite3_close(db);
      throw std::runtime_error("cannot open " + path.toStdString());
    }
  }
  ~Connection() { sqlite3_close(db); }
  void exec(const QString& sql) const {
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
  }
};

}  // namespace

QString scalarIn(const QString& path, const QString& sql) {
  Connection c(path);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c.db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(c.db));
  QString out;
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
    out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return out;
}

void leaveInLog(const QString& path, const QString& sql) {
  Connection c(path);
  sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  c.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
  c.exec(sql);
}

int run7z(const QStringList& args, QString* output) {
  QProcess p;
  p.start(QStringLiteral("7zz"), args);
  if (!p.waitForStarted() || !p.waitForFinished(60000)) throw std::runtime_error("7zz did not run");
  if (output) *output = QString::fromUtf8(p.readAllStandardOutput());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace tw::test

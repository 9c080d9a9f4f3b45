#include "store/backup.h"

#include <sqlite3.h>
#include <zip.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/error.h"
#include "store/archive.h"
#include "store/sqlitefile.h"
#include "store/zipfile.h"

namespace tw::store {

namespace {

constexpr int kCompressionLevel = 5;
constexpr int kBusyTimeoutMs = 5000;

// Copies through SQLite rather than the file system: in WAL mode committed rows may still sit in
// the -wal file beside the database, and a plain file copy would miss them.
void copyDatabase(const QString& from, const QString& to) {
  SqliteFile source(from, SQLITE_OPEN_READWRITE);
  // The copy runs beside the program's own connection, which may hold the file a moment (opening
  // it after a crash, committing a document): wait for it as that connection waits.
  sqlite3_busy_timeout(source.handle(), kBusyTimeoutMs);
  SqliteFile target(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
  if (!backup) target.fail();
  const int stepped = sqlite3_backup_step(backup, -1);
  const int finished = sqlite3_backup_finish(backup);
  if (stepped != SQLITE_DONE || finished != SQLITE_OK) target.fail();
  target.close();
}

void writeArchive(const QString& archivePath, const QString& copyPath, const QString& password) {
  ZipFile zip(archivePath, ZIP_CREATE | ZIP_TRUNCATE);
  zip_source_t* source = zip_source_file(zip.handle(), copyPath.toUtf8().constData(), 0, 0);
  if (!source) zip.fail();
  const zip_int64_t index =
      zip_file_add(zip.handle(), kDatabaseFileName, source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    zip.fail();
  }
  const auto entry = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(zip.handle(), entry, ZIP_CM_DEFLATE, kCompressionLevel) != 0)
    zip.fail();
  const QByteArray secret = password.toUtf8();
  if (zip_file_set_encryption(zip.handle(), entry, ZIP_EM_AES_256, secret.constData()) != 0)
    zip.fail();
  zip.commit();
}

}  // namespace

QString backupDatabase(const QString& appDir, const QString& databasePath,
                       const QDateTime& startTime, const QString& password) {
  const QString archivePath = backupArchivePath(appDir, startTime);
  const QString dayFolder = QFileInfo(archivePath).path();
  if (!QDir().mkpath(dayFolder))
    throw Error(QStringLiteral("Cannot create the folder \"%1\"").arg(dayFolder));

  QTemporaryDir scratch;
  if (!scratch.isValid())
    throw Error(QStringLiteral("Cannot create a temporary folder: %1").arg(scratch.errorString()));
  const QString copyPath = scratch.filePath(QLatin1String(kDatabaseFileName));
  copyDatabase(databasePath, copyPath);
  writeArchive(archivePath, copyPath, password);
  return archivePath;
}

}  // namespace tw::store

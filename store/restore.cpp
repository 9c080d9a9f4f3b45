#include "store/restore.h"

#include <sqlite3.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "core/error.h"
#include "store/archive.h"
#include "store/sqlitefile.h"
#include "store/zipfile.h"

namespace tw::store {

namespace {

constexpr std::array<const char*, 7> kTables = {"tb_zn", "tb_z",    "tb_ch", "tb_pr",
                                                "tb_k",  "tb_type", "tb_kf"};
// A database file travels with the log files SQLite keeps beside it.
constexpr std::array<const char*, 3> kFileSuffixes = {"", "-wal", "-shm"};

bool isSafeEntryName(const QByteArray& name) {
  if (name.isEmpty() || name.contains("..") || name.startsWith('/') || name.contains('\\'))
    return false;
  const bool driveLetter =
      name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
  return !driveLetter;
}

void refuseUnsafeEntries(const ZipFile& zip) {
  const zip_int64_t count = zip_get_num_entries(zip.handle(), 0);
  if (count < 0) zip.fail();
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(zip.handle(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) zip.fail();
    if (!isSafeEntryName(QByteArray(name)))
      throw Error(QStringLiteral("The archive \"%1\" holds the entry \"%2\", whose path leads "
                                 "outside the database folder")
                      .arg(zip.path(), QString::fromUtf8(name)));
  }
}

void unpackEntry(const ZipFile& zip, zip_uint64_t index, const QString& target) {
  zip_file_t* entry = zip_fopen_index(zip.handle(), index, 0);
  if (!entry) zip.fail();
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly)) {
    zip_fclose(entry);
    throw Error(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
  }
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    const zip_int64_t got = zip_fread(entry, buffer.data(), buffer.size());
    if (got < 0) {
      const QString text = QString::fromUtf8(zip_file_strerror(entry));
      zip_fclose(entry);
      zip.fail(text);
    }
    if (got == 0) break;
    if (out.write(buffer.data(), got) != got) {
      zip_fclose(entry);
      throw Error(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
    }
  }
  // The checksum, and for AES the authentication code, are compared only once all is read.
  const int closed = zip_fclose(entry);
  if (closed != 0) {
    zip_error_t error;
    zip_error_init_with_code(&error, closed);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    zip.fail(text);
  }
  if (!out.flush())
    throw Error(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
}

void checkTables(const QString& path, const QString& archivePath) {
  const QString refusal =
      QStringLiteral("The archive \"%1\" holds no database of this program").arg(archivePath);
  SqliteFile db(path, SQLITE_OPEN_READWRITE, refusal);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db.handle(), "SELECT name FROM sqlite_master WHERE type = 'table'", -1,
                         &st, nullptr) != SQLITE_OK)
    db.fail();
  QStringList present;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    present << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) db.fail();
  QStringList missing;
  for (const char* table : kTables)
    if (!present.contains(QLatin1String(table), Qt::CaseInsensitive))
      missing << QLatin1String(table);
  if (!missing.isEmpty())
    throw Error(QStringLiteral("%1: no table %2").arg(refusal, missing.join(QStringLiteral(", "))));
  // Closing folds any log back into the file, which is moved alone.
  db.close();
}

bool anyFileOf(const QString& database) {
  for (const char* suffix : kFileSuffixes)
    if (QFileInfo::exists(database + QLatin1String(suffix))) return true;
  return false;
}

// Renames done so far, undone in reverse order when a later step fails.
class Moves {
 public:
  void move(const QString& from, const QString& to) {
    if (!QFile::rename(from, to)) {
      undo();
      throw Error(QStringLiteral("Cannot rename \"%1\" to \"%2\"").arg(from, to));
    }
    done_.emplace_back(from, to);
  }
  // Moves a database file together with the log files beside it.
  void moveDatabase(const QString& from, const QString& to) {
    for (const char* suffix : kFileSuffixes)
      if (QFileInfo::exists(from + QLatin1String(suffix)))
        move(from + QLatin1String(suffix), to + QLatin1String(suffix));
  }
  void undo() {
    for (auto it = done_.rbegin(); it != done_.rend(); ++it) QFile::rename(it->second, it->first);
    done_.clear();
  }

 private:
  std::vector<std::pair<QString, QString>> done_;
};

// A log left by a connection that did not close cleanly is folded into the file while SQLite can
// still read it. A file too damaged to open keeps its log, which then moves along with it.
void foldLog(const QString& database) {
  if (!QFileInfo::exists(database + QStringLiteral("-wal")) &&
      !QFileInfo::exists(database + QStringLiteral("-shm")))
    return;
  try {
    SqliteFile db(database, SQLITE_OPEN_READWRITE);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    db.close();
  } catch (const Error&) {
  }
}

// Log files whose database is gone would be joined to the next file of that name and corrupt it.
void removeOrphanLogs(const QString& database) {
  if (QFileInfo::exists(database)) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    const QString path = database + QLatin1String(suffix);
    if (QFileInfo::exists(path) && !QFile::remove(path))
      throw Error(QStringLiteral("Cannot delete \"%1\"").arg(path));
  }
}

QString numberedCopy(const QString& folder, int number) {
  return folder + QStringLiteral("/bazess_%1.db").arg(number);
}

}  // namespace

DatabaseRestore::DatabaseRestore(const QString& appDir, const QString& archivePath,
                                 const QString& password)
    : appDir_(appDir), archivePath_(archivePath), password_(password) {}

DatabaseRestore::~DatabaseRestore() = default;

void DatabaseRestore::extract() {
  scratch_.reset();
  extracted_.clear();
  ZipFile zip(archivePath_, ZIP_RDONLY | ZIP_CHECKCONS);
  refuseUnsafeEntries(zip);
  const zip_int64_t index = zip_name_locate(zip.handle(), kDatabaseFileName, 0);
  if (index < 0)
    throw Error(QStringLiteral("The archive \"%1\" holds no %2")
                    .arg(archivePath_, QLatin1String(kDatabaseFileName)));
  const QByteArray secret = password_.toUtf8();
  if (zip_set_default_password(zip.handle(), secret.constData()) != 0) zip.fail();

  const QString folder = databaseFolder(appDir_);
  if (!QDir().mkpath(folder))
    throw Error(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
  // Inside bazes/, so that putting the file in place is a rename on the same disk.
  auto scratch = std::make_unique<QTemporaryDir>(folder + QStringLiteral("/restore-XXXXXX"));
  if (!scratch->isValid())
    throw Error(QStringLiteral("Cannot create a temporary folder in \"%1\": %2")
                    .arg(folder, scratch->errorString()));
  const QString target = scratch->filePath(QLatin1String(kDatabaseFileName));
  unpackEntry(zip, static_cast<zip_uint64_t>(index), target);
  checkTables(target, archivePath_);
  scratch_ = std::move(scratch);
  extracted_ = target;
}

QString DatabaseRestore::install() {
  if (extracted_.isEmpty()) extract();
  const QString folder = databaseFolder(appDir_);
  const QString current = databasePath(appDir_);
  const QString kept = numberedCopy(folder, 2);

  removeOrphanLogs(current);
  const bool hasCurrent = QFileInfo::exists(current);
  if (hasCurrent) foldLog(current);

  Moves moves;
  if (hasCurrent && anyFileOf(kept)) {
    int number = 3;
    while (anyFileOf(numberedCopy(folder, number))) ++number;
    moves.moveDatabase(kept, numberedCopy(folder, number));
  }
  if (hasCurrent) moves.moveDatabase(current, kept);
  moves.move(extracted_, current);

  scratch_.reset();
  extracted_.clear();
  return hasCurrent ? kept : QString();
}

}  // namespace tw::store

#include "store/restore.h"

#include <sqlite3.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "core/error.h"
#include "store/archive.h"
#include "store/schemacheck.h"
#include "store/sqlitefile.h"
#include "store/zipfile.h"

namespace tw::store {

namespace {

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

// The first bytes of every SQLite database file.
constexpr char kSqliteMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes

// What one entry may put on the disk: the declared size, within the program's bound and the
// free space (less a reserve, so the disk never fills up).
struct EntryBudget {
  zip_uint64_t declared = 0;
  zip_uint64_t allowed = 0;
};

EntryBudget entryBudget(const ZipFile& zip, zip_uint64_t index, const QString& folder,
                        const QString& refusal) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(zip.handle(), index, 0, &stat) != 0) zip.fail();
  if (!(stat.valid & ZIP_STAT_SIZE))
    throw Error(QStringLiteral("%1: its %2 does not tell its size")
                    .arg(refusal, QLatin1String(kDatabaseFileName)));
  const qint64 available = QStorageInfo(folder).bytesAvailable();
  const zip_uint64_t room =
      available > kRestoreDiskReserve ? zip_uint64_t(available - kRestoreDiskReserve) : 0;
  if (stat.size > kMaxRestoredDatabaseBytes)
    throw Error(QStringLiteral("%1: its %2 of %3 bytes is larger than a database of this program "
                               "can be (%4 bytes)")
                    .arg(refusal, QLatin1String(kDatabaseFileName))
                    .arg(stat.size)
                    .arg(kMaxRestoredDatabaseBytes));
  if (stat.size > room)
    throw Error(QStringLiteral("%1: its %2 of %3 bytes does not fit on the disk (%4 bytes free)")
                    .arg(refusal, QLatin1String(kDatabaseFileName))
                    .arg(stat.size)
                    .arg(available));
  return {stat.size, room};
}

// Unpacks the database entry, counting the bytes: an entry that begins with anything but a
// database's header, or that inflates past the size it declares, is refused at once instead of
// being written out whole.
void unpackEntry(const ZipFile& zip, zip_uint64_t index, const QString& target,
                 const EntryBudget& budget, const QString& refusal) {
  zip_file_t* entry = zip_fopen_index(zip.handle(), index, 0);
  if (!entry) zip.fail();
  auto failWith = [&](const QString& text) {
    zip_fclose(entry);
    throw Error(text);
  };
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly))
    failWith(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
  std::array<char, 64 * 1024> buffer;
  zip_uint64_t written = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(entry, buffer.data(), buffer.size());
    if (got < 0) {
      const QString text = QString::fromUtf8(zip_file_strerror(entry));
      zip_fclose(entry);
      zip.fail(text);
    }
    if (got == 0) break;
    if (written < sizeof kSqliteMagic) {
      const qsizetype n = std::min<qsizetype>(got, qsizetype(sizeof kSqliteMagic - written));
      if (QByteArrayView(buffer.data(), n) != QByteArrayView(kSqliteMagic + written, n))
        failWith(refusal);
    }
    written += zip_uint64_t(got);
    if (written > budget.declared)
      failWith(QStringLiteral("%1: its %2 holds more than the %3 bytes it declares")
                   .arg(refusal, QLatin1String(kDatabaseFileName))
                   .arg(budget.declared));
    if (written > budget.allowed)
      failWith(QStringLiteral("%1: its %2 does not fit on the disk")
                   .arg(refusal, QLatin1String(kDatabaseFileName)));
    if (out.write(buffer.data(), got) != got)
      failWith(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
  }
  if (written < sizeof kSqliteMagic) failWith(refusal);
  if (written != budget.declared)
    failWith(QStringLiteral("%1: its %2 holds %3 bytes, not the %4 it declares")
                 .arg(refusal, QLatin1String(kDatabaseFileName))
                 .arg(written)
                 .arg(budget.declared));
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

void checkTables(const QString& path, const QString& refusal) {
  SqliteFile db(path, SQLITE_OPEN_READWRITE, refusal);
  // The file comes from outside: nothing in its schema may run as the program's own SQL.
  sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  checkSchema(db.handle(), refusal);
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
  const QString refusal =
      QStringLiteral("The archive \"%1\" holds no database of this program").arg(archivePath_);
  const EntryBudget budget = entryBudget(zip, zip_uint64_t(index), folder, refusal);
  unpackEntry(zip, zip_uint64_t(index), target, budget, refusal);
  checkTables(target, refusal);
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

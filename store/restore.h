#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tw::store {

// A database of a million sales lines takes a few hundred megabytes; an archive's entry past this
// is refused before anything is unpacked.
constexpr quint64 kMaxRestoredDatabaseBytes = 8ULL * 1024 * 1024 * 1024;
// The restore leaves at least this much of the disk free.
constexpr qint64 kRestoreDiskReserve = 256LL * 1024 * 1024;

// Puts the database back from a backup archive, in two steps so that the window can close its
// connection in between. The current database changes only when every check has passed; a
// DatabaseRestore dropped before install() leaves no trace.
class DatabaseRestore {
 public:
  DatabaseRestore(const QString& appDir, const QString& archivePath, const QString& password);
  ~DatabaseRestore();
  DatabaseRestore(const DatabaseRestore&) = delete;
  DatabaseRestore& operator=(const DatabaseRestore&) = delete;

  // Unpacks the archive's "bazess.db" into a temporary folder inside bazes/ and checks that it is
  // this program's database (the schema's tables and columns, nothing else). Refuses the whole
  // archive when any entry's path could lead outside bazes/, and the entry when it declares more
  // than kMaxRestoredDatabaseBytes or the free space less kRestoreDiskReserve, or holds more than
  // it declares, or does not begin as a database file. Reads nothing of the current database, so
  // the connection may still be open. Throws tw::Error saying what was wrong.
  void extract();

  // With the program's connection closed: keeps the current database as bazess_2.db (a
  // bazess_2.db from an earlier restore moves on to the first free bazess_<N>.db) and puts the
  // extracted one in its place, with no -wal or -shm file of the old database beside it. Runs
  // extract() first when it has not run. Returns the kept copy's path, empty when there was no
  // current database. Throws tw::Error and leaves every file as it was when a file cannot be moved.
  QString install();

 private:
  QString appDir_;
  QString archivePath_;
  QString password_;
  std::unique_ptr<QTemporaryDir> scratch_;
  QString extracted_;
};

}  // namespace tw::store

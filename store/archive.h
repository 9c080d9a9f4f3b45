#pragma once

#include <QDateTime>
#include <QString>

// Where the database file and its backup archives live under the working folder.
namespace tw::store {

// The database file's name, also the one entry of a backup archive.
inline constexpr char kDatabaseFileName[] = "bazess.db";

// appDir/bazes
QString databaseFolder(const QString& appDir);
// appDir/bazes/bazess.db
QString databasePath(const QString& appDir);
// appDir/Arch, the folder of the day folders.
QString archiveFolder(const QString& appDir);
// appDir/Arch/DD-MM-YY/hh mm ss.zip for a start at startTime.
QString backupArchivePath(const QString& appDir, const QDateTime& startTime);

}  // namespace tw::store

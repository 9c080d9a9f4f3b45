#pragma once

#include <QDateTime>
#include <QString>

namespace tw::store {

// Packs a consistent copy of the database at databasePath into the start's archive
// (backupArchivePath): one entry "bazess.db", DEFLATE level 5, AES-256 with password. An archive
// of the same name is replaced. Returns the archive's path; throws tw::Error when the database
// cannot be read or the archive cannot be written.
QString backupDatabase(const QString& appDir, const QString& databasePath,
                       const QDateTime& startTime, const QString& password);

}  // namespace tw::store

#include "store/archive.h"

#include "core/formats.h"

namespace tw::store {

QString databaseFolder(const QString& appDir) {
  return appDir + QStringLiteral("/bazes");
}

QString databasePath(const QString& appDir) {
  return databaseFolder(appDir) + QLatin1Char('/') + QLatin1String(kDatabaseFileName);
}

QString archiveFolder(const QString& appDir) {
  return appDir + QStringLiteral("/Arch");
}

QString backupArchivePath(const QString& appDir, const QDateTime& startTime) {
  return archiveFolder(appDir) + QLatin1Char('/') + formats::shortDate(startTime.date()) +
         QLatin1Char('/') + formats::archiveTime(startTime.time()) + QStringLiteral(".zip");
}

}  // namespace tw::store

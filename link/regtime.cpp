#include "link/regtime.h"

#include <ctime>

#include "core/error.h"

namespace tw::link {

QDateTime UnixSecondsToDateTime(qint32 seconds) {
  // Exact whole seconds: the same instant as the day-count arithmetic, without its rounding.
  return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

QDateTime UtcToLocalDateTime(const QDateTime& utc) {
  const qint64 msecs = QDateTime(utc.date(), utc.time(), Qt::UTC).toMSecsSinceEpoch();
  qint64 seconds = msecs / 1000;
  int millis = int(msecs % 1000);
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
#ifdef _WIN32
  const bool ok = localtime_s(&local, &t) == 0;
#else
  const bool ok = localtime_r(&t, &local) != nullptr;
#endif
  if (!ok)
    throw Error(QStringLiteral("Cannot convert %1 to local time").arg(utc.toString(Qt::ISODate)));
  return QDateTime(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                   QTime(local.tm_hour, local.tm_min, local.tm_sec, millis), Qt::LocalTime);
}

}  // namespace tw::link

#include "core/localzone.h"

#include <QFileInfo>
#include <QtGlobal>
#include <ctime>

namespace tw {

void pinLocalTimeZone() {
  static const char* const kZoneFile = "/etc/localtime";
  if (!qEnvironmentVariableIsEmpty("TZ") || !QFileInfo::exists(QLatin1String(kZoneFile))) return;
  qputenv("TZ", QByteArray(":") + kZoneFile);
  tzset();
}

}  // namespace tw

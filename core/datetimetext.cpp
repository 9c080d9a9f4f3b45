#include "datetimetext.h"

#include "core/formats.h"

namespace tw::formats {

QString longTimeFormat(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString kept;
  bool quoted = false;
  for (QChar c : format) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (quoted || c != QLatin1Char('t')) kept += c;
  }
  return kept.trimmed();
}

QString dateTimeText(const QDateTime& value, const QLocale& locale) {
  const QString date = shortDate(value.date());
  if (value.time() == QTime(0, 0)) return date;
  return date + QLatin1Char(' ') + locale.toString(value.time(), longTimeFormat(locale));
}

QString regionalDateTimeLine(const QDateTime& value, const QLocale& locale) {
  return locale.toString(value.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
         locale.toString(value.time(), longTimeFormat(locale));
}

}  // namespace tw::formats

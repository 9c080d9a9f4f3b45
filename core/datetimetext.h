#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tw::formats {

// The user's long time format: the locale's long time form without the time zone that Qt's
// long forms carry and the desktop's own long time setting never shows ("HH:mm:ss").
QString longTimeFormat(const QLocale& locale = QLocale::system());

// A date-time as the log writes a period bound: the short date, a blank and the long time; a time
// of exactly midnight is left out, so a whole day's start reads as its date alone.
QString dateTimeText(const QDateTime& value, const QLocale& locale = QLocale::system());

// The start-up log line: the user's short date, two blanks and the long time as above.
QString regionalDateTimeLine(const QDateTime& value, const QLocale& locale = QLocale::system());

}  // namespace tw::formats

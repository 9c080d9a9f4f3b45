#pragma once

#include <QDateTime>
#include <QString>

// The program's own date and number texts. They do not follow the computer's locale: the
// register's number texts and the backup folder names depend on them being fixed.
namespace tw::formats {

inline constexpr QChar kDecimalSeparator = QLatin1Char('.');
inline constexpr QChar kDateSeparator = QLatin1Char('.');

// Short date "DD-MM-YY": 18-07-18.
QString shortDate(const QDate& date);
// Time "hh:mm:ss".
QString time(const QTime& time);
// Time "hh mm ss", the name of a backup archive.
QString archiveTime(const QTime& time);
// A date-time column without a format of its own: short date, a blank, time.
QString dateTime(const QDateTime& value);
// "dd.mm.yyyy", the display format of a fiscal day's date.
QString dottedDate(const QDate& date);

// The shortest plain text of a number, '.' as decimal point, up to 15 significant digits: 0.25, 1.
QString plainNumber(double value);
// A display format of the form "0", "0.0", "0.00", "0.000", ... with '.' as decimal point.
QString formatNumber(double value, const QString& format);
// Reads number text with '.' as decimal point; surrounding blanks are not allowed.
double parseNumber(const QString& text, bool* ok);

}  // namespace tw::formats

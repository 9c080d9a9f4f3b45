#pragma once

#include <QDateTime>
#include <QString>

// Number and date texts as the template format's script language writes them, with the program's
// run-time settings: '.' as decimal separator, short date "dd-mm-yy", long time "hh:mm:ss". The
// thousands separator is a no-break space, so a grouped number never breaks across lines.
namespace tw::reports::textformat {

struct Separators {
  QString decimal = QStringLiteral(".");
  QString thousands = QStringLiteral("\u00A0");
};

// The plain text of a number: up to 15 significant digits, no exponent between 1e-5 and 1e15.
QString floatToStr(double value);
// Short date, with the long time when the time of day is not midnight.
QString dateTimeToStr(double days);
QString dateToStr(double days);
QString timeToStr(double days);
// Reads short dates ("18-07-18"), dotted dates ("18.07.2018") and ISO texts, with or without a
// time; invalid when the text is none of these.
QDateTime strToDateTime(const QString& text);

// A number mask: "0.00", "#,##0.00", sections for negative and zero values after ';', quoted
// literals, "0.00E+00".
QString formatFloat(const QString& mask, double value, const Separators& separators = {});
// A date mask: d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz am/pm a/p c
// t tt, '/' and ':' as the separators, quoted literals.
QString formatDateTime(const QString& mask, double days);
// A format with one argument: "%2.2n", "%2.2f", "%2.2m", "%d", "%g", "%e", "%s", "%x", with text
// around it. Throws tw::Error when the value does not suit the conversion.
QString formatWith(const QString& format, double value, const QString& text,
                   const Separators& separators = {});

}  // namespace tw::reports::textformat

#include "formats.h"

#include <charconv>
#include <cmath>

namespace tw::formats {

QString shortDate(const QDate& date) {
  return date.toString(QStringLiteral("dd-MM-yy"));
}

QString time(const QTime& t) {
  return t.toString(QStringLiteral("hh:mm:ss"));
}

QString archiveTime(const QTime& t) {
  return t.toString(QStringLiteral("hh mm ss"));
}

QString dateTime(const QDateTime& value) {
  return shortDate(value.date()) + QLatin1Char(' ') + time(value.time());
}

QString dottedDate(const QDate& date) {
  return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString plainNumber(double value) {
  if (value == 0) return QStringLiteral("0");
  QString text = QString::number(value, 'g', 15);
  // 'g' writes large and small magnitudes with an exponent; keep those as they are.
  return text;
}

QString formatNumber(double value, const QString& format) {
  const qsizetype dot = format.indexOf(QLatin1Char('.'));
  const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
  QString text = QString::number(value, 'f', decimals);
  if (text.startsWith(QLatin1Char('-'))) {
    // No "-0.00": a value that rounds to zero shows without a sign.
    bool allZero = true;
    for (QChar c : text.mid(1))
      if (c != QLatin1Char('0') && c != QLatin1Char('.')) allZero = false;
    if (allZero) text.remove(0, 1);
  }
  return text;
}

double parseNumber(const QString& text, bool* ok) {
  bool good = false;
  double value = 0;
  const QByteArray latin = text.toLatin1();
  if (!latin.isEmpty() && text.size() == latin.size()) {
    const char* end = latin.constData() + latin.size();
    const auto [ptr, ec] = std::from_chars(latin.constData(), end, value);
    good = ec == std::errc() && ptr == end && std::isfinite(value);
  }
  if (ok) *ok = good;
  return good ? value : 0.0;
}

}  // namespace tw::formats

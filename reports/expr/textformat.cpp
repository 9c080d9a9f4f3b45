#include "reports/expr/textformat.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>

#include "core/error.h"
#include "reports/expr/value.h"

namespace tw::reports::textformat {

namespace {

const QString kCurrency = QStringLiteral("грн.");

// Month and day names of the computer the templates were made for.
const QLocale& namesLocale() {
  static const QLocale locale(QLocale::Russian, QLocale::Russia);
  return locale;
}

QString capitalized(QString s) {
  if (!s.isEmpty()) s[0] = s[0].toUpper();
  return s;
}

QString twoDigits(int n) {
  const QChar digits[2] = {QChar(u'0' + n / 10 % 10), QChar(u'0' + n % 10)};
  return QString(digits, 2);
}

void appendTwoDigits(QString& out, int n) {
  out += QChar(u'0' + n / 10 % 10);
  out += QChar(u'0' + n % 10);
}

// Digits of a whole number with thousands groups.
QString grouped(const QString& digits, const QString& separator) {
  QString out;
  out.reserve(digits.size() + digits.size() / 3 * separator.size());
  const int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// |value| with exactly `decimals` decimals, split into its whole and fractional digits.
void fixedDigits(double value, int decimals, QString* whole, QString* fraction) {
  const QString text = QString::number(std::fabs(value), 'f', std::clamp(decimals, 0, 30));
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  *whole = dot < 0 ? text : text.left(dot);
  *fraction = dot < 0 ? QString() : text.mid(dot + 1);
}

// Splits at ';' outside quotes.
QStringList sections(const QString& mask) {
  QStringList out;
  QString current;
  QChar quote;
  for (QChar c : mask) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      current += c;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
      current += c;
    } else if (c == QLatin1Char(';')) {
      out << current;
      current.clear();
    } else {
      current += c;
    }
  }
  out << current;
  return out;
}

// One section of a number mask applied to a non-negative value.
QString formatSection(const QString& mask, double value, const Separators& sep) {
  struct Token {
    enum Kind { Zero, Hash, Point, Comma, Exponent, Literal } kind;
    QString text;
  };
  std::vector<Token> tokens;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      const qsizetype end = mask.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? mask.size() : end;
      tokens.push_back({Token::Literal, mask.mid(i + 1, stop - i - 1)});
      i = int(stop);
    } else if (c == QLatin1Char('0')) {
      tokens.push_back({Token::Zero, {}});
    } else if (c == QLatin1Char('#')) {
      tokens.push_back({Token::Hash, {}});
    } else if (c == QLatin1Char('.')) {
      tokens.push_back({Token::Point, {}});
    } else if (c == QLatin1Char(',')) {
      tokens.push_back({Token::Comma, {}});
    } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < mask.size() &&
               (mask[i + 1] == QLatin1Char('+') || mask[i + 1] == QLatin1Char('-'))) {
      int j = i + 2;
      while (j < mask.size() && mask[j] == QLatin1Char('0')) ++j;
      tokens.push_back({Token::Exponent, mask.mid(i, j - i)});
      i = j - 1;
    } else {
      tokens.push_back({Token::Literal, QString(c)});
    }
  }

  // The shape of the number: placeholders before and after the point, grouping, exponent.
  int first = -1, last = -1, point = -1;
  for (int i = 0; i < int(tokens.size()); ++i) {
    const auto k = tokens[size_t(i)].kind;
    if (k == Token::Zero || k == Token::Hash) {
      if (first < 0) first = i;
      last = i;
    }
    if (k == Token::Point && point < 0) point = i;
  }
  if (first < 0) {
    // No placeholder: the mask is all literal.
    QString out;
    for (const Token& t : tokens) out += t.kind == Token::Literal ? t.text : QString();
    return out;
  }
  bool thousands = false;
  int minWhole = 0, minDecimals = 0, maxDecimals = 0;
  bool seenZero = false;
  QString exponent;
  QString prefix, middleWhole, middleFraction, suffix;
  for (int i = 0; i < int(tokens.size()); ++i) {
    const Token& t = tokens[size_t(i)];
    const bool afterPoint = point >= 0 && i > point;
    switch (t.kind) {
      case Token::Zero:
        if (afterPoint) {
          ++maxDecimals;
          minDecimals = maxDecimals;
        } else {
          seenZero = true;
          ++minWhole;
        }
        break;
      case Token::Hash:
        if (afterPoint)
          ++maxDecimals;
        else if (seenZero)
          ++minWhole;
        break;
      case Token::Comma:
        if (!afterPoint) thousands = true;
        break;
      case Token::Exponent:
        exponent = t.text;
        break;
      case Token::Literal:
        if (i < first)
          prefix += t.text;
        else if (i > last && !(point > last && i < point))
          suffix += t.text;
        else if (afterPoint)
          middleFraction += t.text;
        else
          middleWhole += t.text;
        break;
      case Token::Point:
        break;
    }
  }

  QString exponentText;
  if (!exponent.isEmpty() && value != 0) {
    const int wholeDigits = std::max(1, minWhole);
    int e = int(std::floor(std::log10(value))) - (wholeDigits - 1);
    double mantissa = value / std::pow(10.0, e);
    QString w, f;
    fixedDigits(mantissa, maxDecimals, &w, &f);
    if (w.size() > wholeDigits) {  // rounding carried into a new digit
      ++e;
      fixedDigits(value / std::pow(10.0, e), maxDecimals, &w, &f);
    }
    value = w.toDouble() + (f.isEmpty() ? 0 : (QStringLiteral("0.") + f).toDouble());
    const QChar sign =
        e < 0 ? QLatin1Char('-') : (exponent[1] == QLatin1Char('+') ? QLatin1Char('+') : QChar());
    exponentText =
        QString(exponent[0]) + (sign.isNull() ? QString() : QString(sign)) +
        QStringLiteral("%1").arg(std::abs(e), int(exponent.size()) - 2, 10, QLatin1Char('0'));
  } else if (!exponent.isEmpty()) {
    exponentText = QString(exponent[0]) +
                   (exponent[1] == QLatin1Char('+') ? QStringLiteral("+") : QString()) +
                   QString(int(exponent.size()) - 2, QLatin1Char('0'));
  }

  QString whole, fraction;
  fixedDigits(value, maxDecimals, &whole, &fraction);
  while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  if (whole == QLatin1String("0") && minWhole == 0) whole.clear();
  while (whole.size() < minWhole) whole.prepend(QLatin1Char('0'));
  if (thousands) whole = grouped(whole, sep.thousands);

  QString out = prefix + whole + middleWhole;
  if (!fraction.isEmpty()) out += sep.decimal + fraction;
  out += middleFraction + exponentText + suffix;
  return out;
}

// Significant-digit text of |value| in the script language's general form.
QString generalText(double value, int precision, const Separators& sep) {
  if (value == 0) return QStringLiteral("0");
  const double a = std::fabs(value);
  const int exp10 = int(std::floor(std::log10(a)));
  QString out;
  if (exp10 >= precision || a < 1e-5) {
    QString m = QString::number(a, 'e', std::max(0, precision - 1));
    const qsizetype e = m.indexOf(QLatin1Char('e'));
    QString mantissa = m.left(e);
    const int exponent = m.mid(e + 1).toInt();
    if (mantissa.contains(QLatin1Char('.'))) {
      while (mantissa.endsWith(QLatin1Char('0'))) mantissa.chop(1);
      if (mantissa.endsWith(QLatin1Char('.'))) mantissa.chop(1);
    }
    out = mantissa + QStringLiteral("E") + (exponent < 0 ? QStringLiteral("-") : QString()) +
          QString::number(std::abs(exponent));
  } else {
    const int decimals = std::max(0, precision - (exp10 + 1));
    out = QString::number(a, 'f', decimals);
    if (out.contains(QLatin1Char('.'))) {
      while (out.endsWith(QLatin1Char('0'))) out.chop(1);
      if (out.endsWith(QLatin1Char('.'))) out.chop(1);
    }
  }
  out.replace(QLatin1Char('.'), sep.decimal);
  return value < 0 ? QStringLiteral("-") + out : out;
}

// A number with a fixed count of decimals, built in one go: the commonest text of a report.
QString fixedText(double value, int decimals, bool thousands, const Separators& sep) {
  char digits[352];
  const int n =
      std::snprintf(digits, sizeof digits, "%.*f", std::clamp(decimals, 0, 30), std::fabs(value));
  if (n <= 0 || n >= int(sizeof digits)) return QString::number(value, 'f', decimals);
  int dot = 0;
  while (dot < n && digits[dot] != '.') ++dot;
  bool zero = true;
  for (int i = 0; i < n; ++i)
    if (digits[i] != '.' && digits[i] != '0') zero = false;
  QString out;
  out.reserve(n + 2 + (thousands ? dot / 3 * sep.thousands.size() : 0) + sep.decimal.size());
  if (value < 0 && !zero) out += QLatin1Char('-');
  for (int i = 0; i < dot; ++i) {
    if (thousands && i > 0 && (dot - i) % 3 == 0) out += sep.thousands;
    out += QLatin1Char(digits[i]);
  }
  if (dot < n) {
    out += sep.decimal;
    for (int i = dot + 1; i < n; ++i) out += QLatin1Char(digits[i]);
  }
  return out;
}

QString exponentText(double value, int precision, const Separators& sep) {
  QString m = QString::number(std::fabs(value), 'e', std::max(0, precision - 1));
  const qsizetype e = m.indexOf(QLatin1Char('e'));
  const int exponent = m.mid(e + 1).toInt();
  QString out = m.left(e).replace(QLatin1Char('.'), sep.decimal) + QStringLiteral("E") +
                (exponent < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                QStringLiteral("%1").arg(std::abs(exponent), 3, 10, QLatin1Char('0'));
  return value < 0 ? QStringLiteral("-") + out : out;
}

}  // namespace

QString floatToStr(double value) {
  return generalText(value, 15, Separators{});
}

QString dateToStr(double days) {
  const QDate d = splitDays(days).date;
  QString out;
  out.reserve(8);
  appendTwoDigits(out, d.day());
  out += QLatin1Char('-');
  appendTwoDigits(out, d.month());
  out += QLatin1Char('-');
  appendTwoDigits(out, d.year() % 100);
  return out;
}

QString timeToStr(double days) {
  const QTime t = splitDays(days).time;
  QString out;
  out.reserve(8);
  appendTwoDigits(out, t.hour());
  out += QLatin1Char(':');
  appendTwoDigits(out, t.minute());
  out += QLatin1Char(':');
  appendTwoDigits(out, t.second());
  return out;
}

QString dateTimeToStr(double days) {
  if (splitDays(days).time == QTime(0, 0)) return dateToStr(days);
  return dateToStr(days) + QLatin1Char(' ') + timeToStr(days);
}

QDateTime strToDateTime(const QString& text) {
  static const QRegularExpression re(
      QStringLiteral("^\\s*(\\d{1,4})[-./](\\d{1,2})[-./](\\d{1,4})(?:[ "
                     "T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return QDateTime();
  int a = m.captured(1).toInt(), b = m.captured(2).toInt(), c = m.captured(3).toInt();
  int day, month, year;
  if (m.captured(1).size() == 4) {  // ISO: year first
    year = a;
    month = b;
    day = c;
  } else {
    day = a;
    month = b;
    year = c;
    if (m.captured(3).size() <= 2) year += year < 50 ? 2000 : 1900;
  }
  const QDate date(year, month, day);
  const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  if (!date.isValid() || !time.isValid()) return QDateTime();
  return QDateTime(date, time);
}

QString formatFloat(const QString& mask, double value, const Separators& separators) {
  if (mask.isEmpty()) return generalText(value, 15, separators);
  const QStringList parts = sections(mask);
  if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty())
    return formatSection(parts[1], -value, separators);
  if (value == 0 && parts.size() >= 3 && !parts[2].isEmpty())
    return formatSection(parts[2], 0, separators);
  const QString text = formatSection(parts[0], std::fabs(value), separators);
  if (value >= 0) return text;
  // A negative value that rounds to zero shows no sign.
  for (QChar c : text)
    if (c.isDigit() && c != QLatin1Char('0')) return QStringLiteral("-") + text;
  return text;
}

QString formatDateTime(const QString& mask, double days) {
  if (mask.isEmpty()) return dateTimeToStr(days);
  const DayAndTime split = splitDays(days);
  const QDate d = split.date;
  const QTime t = split.time;
  const bool maybeTwelve = mask.contains(QLatin1Char('a'), Qt::CaseInsensitive);
  const bool twelve = maybeTwelve && (mask.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                                      mask.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                                      mask.contains(QLatin1String("ampm"), Qt::CaseInsensitive));
  QString out;
  out.reserve(mask.size() + 8);
  bool afterHour = false;
  int i = 0;
  const int n = int(mask.size());
  auto run = [&](QChar c) {
    int j = i;
    while (j < n && mask[j].toLower() == c) ++j;
    return j - i;
  };
  while (i < n) {
    const QChar c = mask[i];
    const QChar lc = c.toLower();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      const qsizetype end = mask.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? n : end;
      out += mask.mid(i + 1, stop - i - 1);
      i = int(stop) + 1;
      continue;
    }
    if (lc == QLatin1Char('a')) {
      const QStringView rest = QStringView(mask).mid(i);
      if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
        out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
        i += 5;
        continue;
      }
      if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
        out += t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
        i += 3;
        continue;
      }
      if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
        out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        i += 4;
        continue;
      }
    }
    int count = 1;
    switch (lc.unicode()) {
      case 'c':
        out += dateTimeToStr(days);
        break;
      case 'd':
        count = run(lc);
        if (count == 1)
          out += QString::number(d.day());
        else if (count == 2)
          appendTwoDigits(out, d.day());
        else if (count == 3)
          out += namesLocale().dayName(d.dayOfWeek(), QLocale::ShortFormat);
        else if (count == 4)
          out += namesLocale().dayName(d.dayOfWeek(), QLocale::LongFormat);
        else if (count == 5)
          out += dateToStr(days);
        else
          out += namesLocale().toString(d, QLocale::LongFormat);
        break;
      case 'm':
        count = std::min(run(lc), 4);
        if (afterHour && count <= 2) {
          if (count == 1)
            out += QString::number(t.minute());
          else
            appendTwoDigits(out, t.minute());
        } else if (count == 1) {
          out += QString::number(d.month());
        } else if (count == 2) {
          appendTwoDigits(out, d.month());
        } else {
          out += capitalized(namesLocale().standaloneMonthName(
              d.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat));
        }
        break;
      case 'y':
        count = run(lc);
        if (count <= 2)
          appendTwoDigits(out, d.year() % 100);
        else
          out += QString::number(d.year());
        break;
      case 'h': {
        count = std::min(run(lc), 2);
        int h = t.hour();
        if (twelve) h = h % 12 == 0 ? 12 : h % 12;
        if (count == 1)
          out += QString::number(h);
        else
          appendTwoDigits(out, h);
        break;
      }
      case 'n':
        count = std::min(run(lc), 2);
        if (count == 1)
          out += QString::number(t.minute());
        else
          appendTwoDigits(out, t.minute());
        break;
      case 's':
        count = std::min(run(lc), 2);
        if (count == 1)
          out += QString::number(t.second());
        else
          appendTwoDigits(out, t.second());
        break;
      case 'z':
        count = std::min(run(lc), 3);
        out += count < 3 ? QString::number(t.msec())
                         : QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
        break;
      case 't':
        count = std::min(run(lc), 2);
        out += count == 1 ? twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute())
                          : timeToStr(days);
        break;
      case '/':
        out += QLatin1Char('.');
        break;
      case ':':
        out += QLatin1Char(':');
        break;
      default:
        out += c;
    }
    if (lc == QLatin1Char('h'))
      afterHour = true;
    else if (lc.isLetter())
      afterHour = false;
    i += count;
  }
  return out;
}

QString formatWith(const QString& format, double value, const QString& text,
                   const Separators& separators) {
  QString out;
  const int n = int(format.size());
  for (int i = 0; i < n; ++i) {
    const QChar c = format[i];
    if (c != QLatin1Char('%')) {
      out += c;
      continue;
    }
    if (i + 1 < n && format[i + 1] == QLatin1Char('%')) {
      out += c;
      ++i;
      continue;
    }
    // % [index:] [-] [width] [.precision] type
    int j = i + 1;
    auto digits = [&]() {
      int start = j;
      while (j < n && format[j].isDigit()) ++j;
      return j > start ? format.mid(start, j - start).toInt() : -1;
    };
    int width = digits();
    if (j < n && format[j] == QLatin1Char(':')) {
      ++j;
      width = -1;
    }
    bool left = false;
    if (j < n && format[j] == QLatin1Char('-')) {
      left = true;
      ++j;
    }
    if (width < 0) width = digits();
    int precision = -1;
    if (j < n && format[j] == QLatin1Char('.')) {
      ++j;
      precision = digits();
    }
    if (j >= n) throw Error(QStringLiteral("Format '%1' invalid").arg(format));
    QString piece;
    switch (format[j].toLower().unicode()) {
      case 'd':
      case 'u': {
        const qint64 whole = roundHalfEven(value);
        piece = QString::number(std::llabs(whole));
        while (precision > 0 && piece.size() < precision) piece.prepend(QLatin1Char('0'));
        if (whole < 0) piece.prepend(QLatin1Char('-'));
        break;
      }
      case 'f':
        piece = fixedText(value, precision < 0 ? 2 : precision, false, separators);
        break;
      case 'n':
        piece = fixedText(value, precision < 0 ? 2 : precision, true, separators);
        break;
      case 'm': {
        const QString amount =
            fixedText(std::fabs(value), precision < 0 ? 2 : precision, true, separators);
        piece =
            (value < 0 && amount != fixedText(0, precision < 0 ? 2 : precision, true, separators)
                 ? QStringLiteral("-")
                 : QString()) +
            amount + QLatin1Char(' ') + kCurrency;
        break;
      }
      case 'e':
        piece = exponentText(value, precision < 0 ? 15 : precision, separators);
        break;
      case 'g':
        piece = generalText(value, precision < 0 ? 15 : precision, separators);
        break;
      case 's':
        piece = precision >= 0 ? text.left(precision) : text;
        break;
      case 'x':
        piece = QString::number(quint64(roundHalfEven(value)), 16).toUpper();
        while (precision > 0 && piece.size() < precision) piece.prepend(QLatin1Char('0'));
        break;
      default:
        throw Error(QStringLiteral("Format '%1' invalid").arg(format));
    }
    if (width > 0 && piece.size() < width) {
      const QString pad(width - piece.size(), QLatin1Char(' '));
      piece = left ? piece + pad : pad + piece;
    }
    out += piece;
    i = j;
  }
  return out;
}

}  // namespace tw::reports::textformat

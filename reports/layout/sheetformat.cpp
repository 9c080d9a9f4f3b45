#include "reports/layout/sheetformat.h"

#include <QRegularExpression>

namespace tw::reports {

namespace {

QString fixed(int decimals, bool grouped) {
  QString f = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
  if (decimals > 0) f += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
  return f;
}

// Quoted literals of the script language ('x') in the spreadsheet's form ("x").
QString requoted(const QString& mask) {
  QString out;
  bool quoted = false;
  for (QChar c : mask) {
    if (c == QLatin1Char('\'')) {
      out += QLatin1Char('"');
      quoted = !quoted;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

QString sheetNumberFormat(const DisplayFormat& format) {
  if (format.kind != DisplayFormat::Numeric || format.formatStr.isEmpty())
    return QStringLiteral("General");
  const QString& f = format.formatStr;
  static const QRegularExpression spec(QStringLiteral("%-?\\d*(?:\\.(\\d+))?([dufnmeg])"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = spec.match(f);
  if (m.hasMatch()) {
    const int precision = m.captured(1).isEmpty() ? -1 : m.captured(1).toInt();
    const QChar type = m.captured(2)[0].toLower();
    QString number;
    switch (type.unicode()) {
      case 'd':
      case 'u':
        number = QStringLiteral("0");
        break;
      case 'f':
        number = fixed(precision < 0 ? 2 : precision, false);
        break;
      case 'n':
        number = fixed(precision < 0 ? 2 : precision, true);
        break;
      case 'm':
        number = fixed(precision < 0 ? 2 : precision, true) + QStringLiteral(" \"грн.\"");
        break;
      case 'e':
        number = QStringLiteral("0.") +
                 QString(std::max(0, (precision < 0 ? 15 : precision) - 1), QLatin1Char('0')) +
                 QStringLiteral("E+00");
        break;
      default:
        return QStringLiteral("General");
    }
    // Text around the number stays, as literal text.
    const QString before = f.left(m.capturedStart());
    const QString after = f.mid(m.capturedEnd());
    auto literal = [](const QString& t) {
      return t.isEmpty()
                 ? QString()
                 : QLatin1Char('"') + QString(t).remove(QLatin1Char('"')) + QLatin1Char('"');
    };
    return literal(before) + number + literal(after);
  }
  return requoted(f);
}

QString sheetDateFormat(const DisplayFormat& format, bool withTime) {
  if (format.kind != DisplayFormat::DateTime || format.formatStr.isEmpty())
    return withTime ? QStringLiteral("dd\\-mm\\-yy hh:mm:ss") : QStringLiteral("dd\\-mm\\-yy");
  QString out;
  const QString& f = format.formatStr;
  for (qsizetype i = 0; i < f.size(); ++i) {
    const QChar c = f[i];
    if (c == QLatin1Char('n') || c == QLatin1Char('N')) {
      out += QLatin1Char('m');  // minutes
    } else if (c == QLatin1Char('/')) {
      out += QLatin1Char('.');
    } else if (c == QLatin1Char('\'')) {
      out += QLatin1Char('"');
    } else if (c == QLatin1Char('z') || c == QLatin1Char('Z')) {
      out += QLatin1Char('0');
    } else if (c == QLatin1Char('-')) {
      out += QStringLiteral("\\-");
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace tw::reports

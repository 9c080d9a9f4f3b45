#include "field.h"

#include <QDate>

#include "core/error.h"
#include "core/formats.h"
#include "store/database.h"
#include "store/query.h"

namespace tw::store {

namespace {

QString literal(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// Two-digit years fall within fifty years of today, as the program's short date expects.
QDate fixCentury(QDate date, const QString& format) {
  if (!date.isValid() || format.contains(QStringLiteral("yyyy"))) return date;
  const int thisYear = QDate::currentDate().year();
  while (date.year() < thisYear - 50) date = date.addYears(100);
  return date;
}

QDateTime parseDateTime(const QString& text, const QString& qtFormat) {
  QDateTime value = QDateTime::fromString(text, qtFormat);
  if (!value.isValid()) return value;
  return QDateTime(fixCentury(value.date(), qtFormat), value.time());
}

}  // namespace

QString qtDateFormat(const QString& displayFormat) {
  QString out;
  bool afterHour = false;
  qsizetype i = 0;
  const QString& f = displayFormat;
  while (i < f.size()) {
    const QChar c = f[i];
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const qsizetype end = f.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? f.size() : end;
      out += literal(f.mid(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    const QChar lower = c.toLower();
    qsizetype run = 1;
    while (i + run < f.size() && f[i + run].toLower() == lower) ++run;
    const int n = int(run);
    switch (lower.unicode()) {
      case 'y':
        out += n >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
        break;
      case 'd':
        out += QString(qMin(n, 4), QLatin1Char('d'));
        break;
      case 'm':
        out += QString(afterHour ? qMin(n, 2) : qMin(n, 4),
                       afterHour ? QLatin1Char('m') : QLatin1Char('M'));
        break;
      case 'n':
        out += QString(qMin(n, 2), QLatin1Char('m'));
        break;
      case 'h':
        out += QString(qMin(n, 2), QLatin1Char('H'));
        break;
      case 's':
        out += QString(qMin(n, 2), QLatin1Char('s'));
        break;
      case 'z':
        out += QStringLiteral("zzz");
        break;
      default:
        out += c.isLetter() ? literal(f.mid(i, run)) : f.mid(i, run);
    }
    if (lower == QLatin1Char('h'))
      afterHour = true;
    else if (lower != QLatin1Char(':') && !lower.isSpace())
      afterHour = false;
    i += run;
  }
  return out;
}

Field::Field(Query* query, const QString& name, FieldType type, int size, bool declared)
    : query_(query), name_(name), type_(type), size_(size), declared_(declared) {}

Field& Field::setDisplayFormat(const QString& format) {
  displayFormat_ = format;
  return *this;
}

Field& Field::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  return *this;
}

Field& Field::setCodec(std::shared_ptr<const FieldCodec> codec) {
  codec_ = std::move(codec);
  return *this;
}

QVariant Field::value() const {
  return query_->currentValue(index_);
}

qint64 Field::asInteger() const {
  const QVariant v = value();
  if (v.isNull()) return 0;
  if (v.typeId() == QMetaType::QString) {
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);
    if (!ok) throw Error(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return n;
  }
  return v.toLongLong();
}

double Field::asFloat() const {
  const QVariant v = value();
  if (v.isNull()) return 0;
  if (v.typeId() == QMetaType::QString) {
    bool ok = false;
    const double d = formats::parseNumber(v.toString(), &ok);
    if (!ok)
      throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return d;
  }
  return v.toDouble();
}

QDateTime Field::asDateTime() const {
  const QVariant v = value();
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  return coerce(v).toDateTime();
}

void Field::setValue(const QVariant& value) {
  if (isReadOnly()) throw Error(QStringLiteral("Field '%1' cannot be modified").arg(name_));
  const QVariant v = coerce(value);
  checkSize(v);
  query_->setCurrentValue(index_, v);
}

QString Field::textOf(const QVariant& v) const {
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::Double:
      return formats::plainNumber(v.toDouble());
    case QMetaType::QDateTime:
      return formats::dateTime(v.toDateTime());
    case QMetaType::LongLong:
      return QString::number(v.toLongLong());
    default:
      return v.toString();
  }
}

QString Field::displayTextOf(const QVariant& v) const {
  if (v.isNull() || displayFormat_.isEmpty()) return textOf(v);
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
      return formats::formatNumber(v.toDouble(), displayFormat_);
    case QMetaType::QDateTime:
      return v.toDateTime().toString(qtDateFormat(displayFormat_));
    default:
      return v.toString();
  }
}

QVariant Field::fromText(const QString& text) const {
  switch (type_) {
    case FieldType::Text:
      return text;
    case FieldType::Integer:
    case FieldType::AutoInc: {
      if (text.isEmpty()) return {};
      bool ok = false;
      const qint64 n = text.toLongLong(&ok);
      if (!ok) throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
      return n;
    }
    case FieldType::Float: {
      if (text.isEmpty()) return {};
      bool ok = false;
      const double d = formats::parseNumber(text, &ok);
      if (!ok) throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
      return d;
    }
    case FieldType::DateTime: {
      if (text.isEmpty()) return {};
      QStringList forms;
      if (!displayFormat_.isEmpty()) forms << qtDateFormat(displayFormat_);
      forms << QStringLiteral("dd-MM-yy HH:mm:ss") << QStringLiteral("dd-MM-yy")
            << QStringLiteral("yyyy-MM-dd HH:mm:ss") << QStringLiteral("yyyy-MM-dd");
      for (const QString& form : std::as_const(forms)) {
        const QDateTime value = parseDateTime(text, form);
        if (value.isValid()) return value;
      }
      throw Error(QStringLiteral("'%1' is not a valid date and time").arg(text));
    }
  }
  return {};
}

QVariant Field::coerce(const QVariant& v) const {
  if (v.isNull()) return {};
  const int id = v.typeId();
  if (id == QMetaType::QString && type_ != FieldType::Text) return fromText(v.toString());
  switch (type_) {
    case FieldType::Text:
      if (id == QMetaType::QString) return v;
      if (id == QMetaType::Double || id == QMetaType::Float)
        return formats::plainNumber(v.toDouble());
      if (id == QMetaType::QDateTime) return storedDateTime(v.toDateTime());
      return v.toString();
    case FieldType::Integer:
    case FieldType::AutoInc: {
      bool ok = false;
      const qint64 n = v.toLongLong(&ok);
      if (!ok) throw Error(QStringLiteral("Field '%1' takes a whole number").arg(name_));
      return n;
    }
    case FieldType::Float: {
      bool ok = false;
      const double d = v.toDouble(&ok);
      if (!ok) throw Error(QStringLiteral("Field '%1' takes a number").arg(name_));
      return d;
    }
    case FieldType::DateTime:
      if (id == QMetaType::QDateTime) return v;
      if (id == QMetaType::QDate) return v.toDate().startOfDay();
      throw Error(QStringLiteral("Field '%1' takes a date and time").arg(name_));
  }
  return v;
}

void Field::checkSize(const QVariant& v) const {
  if (type_ != FieldType::Text || size_ <= 0 || v.isNull()) return;
  const QString text = v.toString();
  qsizetype characters = text.size();
  for (QChar c : text)
    if (c.isLowSurrogate()) --characters;
  if (characters > size_)
    throw Error(QStringLiteral("The value of field '%1' is longer than %2 characters")
                    .arg(name_)
                    .arg(size_));
}

}  // namespace tw::store

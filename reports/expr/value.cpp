#include "reports/expr/value.h"

#include <cmath>

#include "core/error.h"
#include "reports/expr/textformat.h"

namespace tw::reports {

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

}  // namespace

double toDays(const QDateTime& dt) {
  const double days = double(kEpoch.daysTo(dt.date()));
  const double fraction = dt.time().msecsSinceStartOfDay() / kMsPerDay;
  // Before the epoch the fraction counts away from zero, as the format stores it.
  return days < 0 ? days - fraction : days + fraction;
}

DayAndTime splitDays(double days) {
  const double whole = std::trunc(days);
  const double fraction = std::fabs(days - whole);
  const qint64 ms = qint64(std::llround(fraction * kMsPerDay));
  const QDate date = kEpoch.addDays(qint64(whole));
  if (ms >= qint64(kMsPerDay)) return {date.addDays(1), QTime(0, 0)};
  return {date, QTime::fromMSecsSinceStartOfDay(int(ms))};
}

QDateTime fromDays(double days) {
  const DayAndTime split = splitDays(days);
  return QDateTime(split.date, split.time);
}

qint64 roundHalfEven(double value) {
  return qint64(std::nearbyint(value));  // the default rounding mode is to nearest, ties to even
}

Value Value::date(const QDateTime& dt) {
  return date(toDays(dt));
}

Value Value::fromVariant(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return Value();
  switch (v.typeId()) {
    case QMetaType::Bool:
      return boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
      return integer(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return real(v.toDouble());
    case QMetaType::QDateTime:
      return date(v.toDateTime());
    case QMetaType::QDate:
      return date(double(kEpoch.daysTo(v.toDate())));
    case QMetaType::QTime:
      return date(v.toTime().msecsSinceStartOfDay() / kMsPerDay);
    default:
      return string(v.toString());
  }
}

double Value::toDouble() const {
  switch (type_) {
    case Type::Null:
      return 0;
    case Type::Bool:
    case Type::Integer:
      return double(i_);
    case Type::Float:
    case Type::Date:
      return d_;
    case Type::String: {
      if (s_.trimmed().isEmpty()) return 0;
      bool ok = false;
      const double d = s_.trimmed().toDouble(&ok);
      if (!ok) throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(s_));
      return d;
    }
  }
  return 0;
}

qint64 Value::toInteger() const {
  switch (type_) {
    case Type::Null:
      return 0;
    case Type::Bool:
    case Type::Integer:
      return i_;
    case Type::Float:
    case Type::Date:
      return roundHalfEven(d_);
    case Type::String: {
      bool ok = false;
      const qint64 i = s_.trimmed().toLongLong(&ok);
      if (ok) return i;
      return roundHalfEven(toDouble());
    }
  }
  return 0;
}

bool Value::toBool() const {
  switch (type_) {
    case Type::Null:
      return false;
    case Type::Bool:
    case Type::Integer:
      return i_ != 0;
    case Type::Float:
    case Type::Date:
      return d_ != 0;
    case Type::String:
      if (s_.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
      if (s_.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
      return toDouble() != 0;
  }
  return false;
}

QString Value::toString() const {
  switch (type_) {
    case Type::Null:
      return QString();
    case Type::Bool:
      return i_ ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Integer:
      return QString::number(i_);
    case Type::Float:
      return textformat::floatToStr(d_);
    case Type::Date:
      return textformat::dateTimeToStr(d_);
    case Type::String:
      return s_;
  }
  return QString();
}

QDateTime Value::toDateTime() const {
  if (type_ == Type::String) {
    const QDateTime parsed = textformat::strToDateTime(s_);
    if (!parsed.isValid()) throw Error(QStringLiteral("'%1' is not a valid date").arg(s_));
    return parsed;
  }
  return fromDays(toDouble());
}

QVariant Value::toVariant() const {
  switch (type_) {
    case Type::Null:
      return QVariant();
    case Type::Bool:
      return QVariant(i_ != 0);
    case Type::Integer:
      return QVariant(i_);
    case Type::Float:
      return QVariant(d_);
    case Type::Date:
      return QVariant(fromDays(d_));
    case Type::String:
      return QVariant(s_);
  }
  return QVariant();
}

}  // namespace tw::reports

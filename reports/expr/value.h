#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tw::reports {

// A value of a report expression, with the conversions of the template format's script
// language: numbers and texts convert into each other where they can, dates are day counts.
class Value {
 public:
  enum class Type : quint8 { Null, Bool, Integer, Float, Date, String };

  Value() = default;
  static Value boolean(bool b) { return Value(Type::Bool, b ? 1 : 0, 0); }
  static Value integer(qint64 i) { return Value(Type::Integer, i, 0); }
  static Value real(double d) { return Value(Type::Float, 0, d); }
  // Days since 1899-12-30, the fraction being the time of day.
  static Value date(double days) { return Value(Type::Date, 0, days); }
  static Value date(const QDateTime& dt);
  static Value string(const QString& s) {
    Value v(Type::String, 0, 0);
    v.s_ = s;
    return v;
  }
  static Value fromVariant(const QVariant& v);

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isNumber() const { return type_ == Type::Integer || type_ == Type::Float; }
  bool isString() const { return type_ == Type::String; }

  // Conversions; a text that is no number throws tw::Error.
  double toDouble() const;
  qint64 toInteger() const;  // floats round half to even, as the script language does
  bool toBool() const;
  // The plain text: numbers in the shortest form with '.', dates as short date (and time when
  // there is one), booleans as True/False.
  QString toString() const;
  QDateTime toDateTime() const;
  QVariant toVariant() const;

  const QString& stringRef() const { return s_; }

 private:
  Value(Type t, qint64 i, double d) : type_(t), i_(i), d_(d) {}

  Type type_ = Type::Null;
  qint64 i_ = 0;
  double d_ = 0;
  QString s_;
};

// Day counts of the format's date values.
double toDays(const QDateTime& dt);
QDateTime fromDays(double days);
// The date and the time of day of a day count, without the local time zone's rules (which make a
// QDateTime dear to build).
struct DayAndTime {
  QDate date;
  QTime time;
};
DayAndTime splitDays(double days);

// The script language's rounding: half to even.
qint64 roundHalfEven(double value);

}  // namespace tw::reports

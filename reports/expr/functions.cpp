#include "reports/expr/functions.h"

#include <array>
#include <cmath>

#include "core/error.h"
#include "reports/expr/textformat.h"

namespace tw::reports::functions {

namespace {

struct Entry {
  const char* name;
  Signature signature;
};

constexpr std::array<Entry, 14> kFunctions{{
    {"Copy", {Function::Copy, 3, 3}},
    {"Pos", {Function::Pos, 2, 2}},
    {"Length", {Function::Length, 1, 1}},
    {"FormatFloat", {Function::FormatFloat, 2, 2}},
    {"FormatDateTime", {Function::FormatDateTime, 2, 2}},
    {"IntToStr", {Function::IntToStr, 1, 1}},
    {"FloatToStr", {Function::FloatToStr, 1, 1}},
    {"StrToFloat", {Function::StrToFloat, 1, 1}},
    {"UpperCase", {Function::UpperCase, 1, 1}},
    {"LowerCase", {Function::LowerCase, 1, 1}},
    {"Trim", {Function::Trim, 1, 1}},
    {"Round", {Function::Round, 1, 1}},
    {"Abs", {Function::Abs, 1, 1}},
    {"DateToStr", {Function::DateToStr, 1, 1}},
}};

double dateOf(const Value& v) {
  if (v.isString()) return toDays(v.toDateTime());
  return v.toDouble();
}

}  // namespace

std::optional<Signature> find(const QString& name) {
  for (const Entry& e : kFunctions)
    if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) return e.signature;
  return std::nullopt;
}

Value call(Function function, const std::vector<Value>& a) {
  switch (function) {
    case Function::Copy: {
      const QString s = a[0].toString();
      qint64 start = std::max<qint64>(a[1].toInteger(), 1);
      const qint64 count = a[2].toInteger();
      if (count <= 0 || start > s.size()) return Value::string(QString());
      return Value::string(s.mid(start - 1, count));
    }
    case Function::Pos:
      return Value::integer(a[1].toString().indexOf(a[0].toString()) + 1);
    case Function::Length:
      return Value::integer(a[0].toString().size());
    case Function::FormatFloat:
      return Value::string(textformat::formatFloat(a[0].toString(), a[1].toDouble()));
    case Function::FormatDateTime:
      return Value::string(textformat::formatDateTime(a[0].toString(), dateOf(a[1])));
    case Function::IntToStr:
      return Value::string(QString::number(a[0].toInteger()));
    case Function::FloatToStr:
      return Value::string(textformat::floatToStr(a[0].toDouble()));
    case Function::StrToFloat: {
      bool ok = false;
      const QString s = a[0].toString().trimmed();
      const double d = s.toDouble(&ok);
      if (!ok) throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(s));
      return Value::real(d);
    }
    case Function::UpperCase:
      return Value::string(a[0].toString().toUpper());
    case Function::LowerCase:
      return Value::string(a[0].toString().toLower());
    case Function::Trim:
      return Value::string(a[0].toString().trimmed());
    case Function::Round:
      return Value::integer(roundHalfEven(a[0].toDouble()));
    case Function::Abs:
      if (a[0].type() == Value::Type::Integer) return Value::integer(std::llabs(a[0].toInteger()));
      return Value::real(std::fabs(a[0].toDouble()));
    case Function::DateToStr:
      return Value::string(textformat::dateToStr(dateOf(a[0])));
  }
  return Value();
}

}  // namespace tw::reports::functions

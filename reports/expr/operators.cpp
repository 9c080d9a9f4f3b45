#include "reports/expr/operators.h"

#include <cmath>
#include <optional>

#include "core/error.h"

namespace tw::reports::ops {

namespace {

using T = Value::Type;

std::optional<double> numberOf(const QString& s) {
  bool ok = false;
  const double d = s.trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return d;
}

// Both sides as numbers; a text that does not read as one fails.
bool bothNumeric(const Value& a, const Value& b) {
  auto numeric = [](const Value& v) {
    return v.type() != T::String || numberOf(v.stringRef()).has_value();
  };
  return numeric(a) && numeric(b);
}

bool isWhole(const Value& v) {
  return v.type() == T::Integer || v.type() == T::Bool || v.type() == T::Null;
}

Value arithmetic(Binary op, const Value& a, const Value& b) {
  const bool whole = isWhole(a) && isWhole(b);
  const bool date = (a.type() == T::Date) != (b.type() == T::Date);
  if (op == Binary::IntDiv || op == Binary::Mod) {
    const qint64 x = a.toInteger(), y = b.toInteger();
    if (y == 0) throw Error(QStringLiteral("Division by zero"));
    return Value::integer(op == Binary::IntDiv ? x / y : x % y);
  }
  if (op == Binary::Div) {
    const double y = b.toDouble();
    if (y == 0) throw Error(QStringLiteral("Division by zero"));
    return Value::real(a.toDouble() / y);
  }
  if (whole) {
    const qint64 x = a.toInteger(), y = b.toInteger();
    switch (op) {
      case Binary::Add:
        return Value::integer(x + y);
      case Binary::Sub:
        return Value::integer(x - y);
      default:
        return Value::integer(x * y);
    }
  }
  const double x = a.toDouble(), y = b.toDouble();
  double r = op == Binary::Add ? x + y : op == Binary::Sub ? x - y : x * y;
  if (date && op != Binary::Mul) return Value::date(r);
  return Value::real(r);
}

Value logical(Binary op, const Value& a, const Value& b) {
  if (a.type() == T::Bool || b.type() == T::Bool || a.isNull() || b.isNull()) {
    const bool x = a.toBool(), y = b.toBool();
    return Value::boolean(op == Binary::And ? (x && y) : op == Binary::Or ? (x || y) : (x != y));
  }
  const qint64 x = a.toInteger(), y = b.toInteger();
  return Value::integer(op == Binary::And ? (x & y) : op == Binary::Or ? (x | y) : (x ^ y));
}

}  // namespace

int compare(const Value& a, const Value& b) {
  if (a.isNull() || b.isNull()) {
    if (a.isNull() && b.isNull()) return 0;
    // Null meets empty text as equal, and stands below everything else.
    const Value& other = a.isNull() ? b : a;
    if (other.isString() && other.stringRef().isEmpty()) return 0;
    return a.isNull() ? -1 : 1;
  }
  if (a.isString() && b.isString()) {
    const int c = a.stringRef().compare(b.stringRef());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (a.isString() || b.isString()) {
    if (!bothNumeric(a, b)) {
      const int c = a.toString().compare(b.toString());
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
  }
  if (isWhole(a) && isWhole(b)) {
    const qint64 x = a.toInteger(), y = b.toInteger();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  const double x = a.toDouble(), y = b.toDouble();
  return x < y ? -1 : x > y ? 1 : 0;
}

Value apply(Binary op, const Value& a, const Value& b) {
  switch (op) {
    case Binary::Add:
      if ((a.isString() || b.isString()) &&
          (a.isString() || a.isNull() || b.isString() || b.isNull() || !bothNumeric(a, b)))
        return Value::string(a.toString() + b.toString());
      return arithmetic(op, a, b);
    case Binary::Sub:
    case Binary::Mul:
    case Binary::Div:
    case Binary::IntDiv:
    case Binary::Mod:
      return arithmetic(op, a, b);
    case Binary::Eq:
      return Value::boolean(compare(a, b) == 0);
    case Binary::Ne:
      return Value::boolean(compare(a, b) != 0);
    case Binary::Lt:
      return Value::boolean(compare(a, b) < 0);
    case Binary::Gt:
      return Value::boolean(compare(a, b) > 0);
    case Binary::Le:
      return Value::boolean(compare(a, b) <= 0);
    case Binary::Ge:
      return Value::boolean(compare(a, b) >= 0);
    case Binary::And:
    case Binary::Or:
    case Binary::Xor:
      return logical(op, a, b);
  }
  return Value();
}

Value apply(Unary op, const Value& a) {
  switch (op) {
    case Unary::Neg:
      if (isWhole(a)) return Value::integer(-a.toInteger());
      if (a.type() == T::Date) return Value::date(-a.toDouble());
      return Value::real(-a.toDouble());
    case Unary::Plus:
      if (a.isString()) return Value::real(a.toDouble());
      return a;
    case Unary::Not:
      if (a.type() == T::Integer) return Value::integer(~a.toInteger());
      return Value::boolean(!a.toBool());
  }
  return Value();
}

}  // namespace tw::reports::ops

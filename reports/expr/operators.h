#pragma once

#include "reports/expr/value.h"

// The script language's operators on values. Texts join with '+'; a text meets a number as a
// number when it reads as one. Null counts as empty text or zero. Errors are tw::Error.
namespace tw::reports::ops {

enum class Binary { Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor };
enum class Unary { Neg, Plus, Not };

Value apply(Binary op, const Value& a, const Value& b);
Value apply(Unary op, const Value& a);
// -1, 0 or 1.
int compare(const Value& a, const Value& b);

}  // namespace tw::reports::ops

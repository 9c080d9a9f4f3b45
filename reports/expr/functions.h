#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "reports/expr/value.h"

// The script language's common functions that report expressions may call.
namespace tw::reports::functions {

enum class Function {
  Copy,
  Pos,
  Length,
  FormatFloat,
  FormatDateTime,
  IntToStr,
  FloatToStr,
  StrToFloat,
  UpperCase,
  LowerCase,
  Trim,
  Round,
  Abs,
  DateToStr
};

struct Signature {
  Function function;
  int minArgs;
  int maxArgs;
};

// The function of a name (without case); nothing for an unknown name.
std::optional<Signature> find(const QString& name);
// Throws tw::Error when an argument does not suit.
Value call(Function function, const std::vector<Value>& args);

}  // namespace tw::reports::functions

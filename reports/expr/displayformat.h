#pragma once

#include <QString>
#include <vector>

#include "reports/expr/textformat.h"
#include "reports/expr/value.h"

namespace tw::reports {

// How a memo shows the values of its expressions (DisplayFormat.Kind and FormatStr).
struct DisplayFormat {
  enum Kind { Text, Numeric, DateTime, Boolean };
  Kind kind = Text;
  QString formatStr;
  textformat::Separators separators;

  // Reads "fkNumeric" and the like; Text for anything else.
  static Kind kindOf(QStringView name);
  // An inline format "n%2.2f", "ddd.mm.yyyy", "bNo,Yes"; Text for anything else.
  static DisplayFormat inlineFormat(const QString& spec);
};

// The text of a value under a format. Throws tw::Error when the format does not suit the value.
QString formatValue(const Value& value, const DisplayFormat& format);

// A memo text split into literal text and bracketed expressions.
struct MemoPart {
  QString text;  // literal text, or the expression without its inline format
  bool expression = false;
  QString inlineFormat;  // after " #", without it: "n%2.2f"
};
std::vector<MemoPart> splitMemoText(const QString& text, QChar open = QLatin1Char('['),
                                    QChar close = QLatin1Char(']'));

}  // namespace tw::reports

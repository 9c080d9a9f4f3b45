#pragma once

#include <QAnyStringView>
#include <QString>
#include <vector>

#include "core/error.h"

namespace tw::link {

// A register's answer that does not have the shape an operation reads; the text says what is
// wrong and where.
class AnswerError : public Error {
 public:
  using Error::Error;
};

// A parsed JSON value that keeps every number as the text it had in the answer, so an amount sent
// as 1234.50 stays 1234.50. Objects keep their members in answer order; a repeated key is found
// as its first member.
class JsonValue {
 public:
  enum class Kind { Null, False, True, Number, String, Array, Object };

  Kind kind() const { return kind_; }
  bool isObject() const { return kind_ == Kind::Object; }
  bool isArray() const { return kind_ == Kind::Array; }
  bool isNumber() const { return kind_ == Kind::Number; }
  bool isString() const { return kind_ == Kind::String; }

  // The number's text or the string's decoded characters; empty for the other kinds.
  const QString& text() const { return text_; }
  // Elements of an array, or the values of an object's members.
  const std::vector<JsonValue>& items() const { return items_; }
  // The keys of an object's members, parallel to items().
  const std::vector<QString>& keys() const { return keys_; }
  // The first member of an object with this key, or null.
  const JsonValue* member(QAnyStringView key) const;

  // The value written back as compact JSON, numbers as they came.
  QString jsonText() const;

 private:
  friend class JsonBuilder;
  Kind kind_ = Kind::Null;
  QString text_;
  std::vector<JsonValue> items_;
  std::vector<QString> keys_;
};

// Real answers nest a few levels and hold a few hundred thousand values; these bounds keep a
// hostile answer from exhausting the stack (the reader and the tree recurse per level) or memory.
constexpr int kJsonMaxDepth = 128;
constexpr qsizetype kJsonMaxValues = 4 * 1024 * 1024;

// Parses one JSON value that must fill the whole text (blanks around it aside). Throws AnswerError
// naming what is wrong and where, also for a value nested deeper than kJsonMaxDepth or holding
// more than kJsonMaxValues values.
JsonValue parseJson(const QString& text);

// The JSON text of a value as a whole number of 32 bits; false when it is none (a fraction, an
// exponent, a string, out of range).
bool jsonInt32(const JsonValue& value, qint32* out);

}  // namespace tw::link

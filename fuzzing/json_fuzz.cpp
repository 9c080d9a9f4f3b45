// The JSON tree of the fiscal-day and journal answers.
#include "fuzzing/fuzz_support.h"
#include "link/json_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  link::JsonValue value;
  try {
    value = link::parseJson(QString::fromUtf8(fuzz::bytes(data, size)));
  } catch (const link::AnswerError&) {
    return 0;
  }
  // What is written back reads back the same: numbers keep their text, strings their characters.
  const QString text = value.jsonText();
  try {
    fuzz::require(link::parseJson(text).jsonText() == text, "the JSON text reads back", text);
  } catch (const link::AnswerError& e) {
    fuzz::fail("the JSON text reads back", e.text() + QStringLiteral("\n") + text);
  }
  qint32 n = 0;
  if (value.isNumber()) link::jsonInt32(value, &n);
  return 0;
}

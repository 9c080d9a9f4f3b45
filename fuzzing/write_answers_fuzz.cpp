// The write's answers: the codes in the answer of GET "/cgi/tbl/PLU" and the errors in an answer
// to a write POST.
#include "fuzzing/fuzz_support.h"
#include "link/decode.h"
#include "link/json_value.h"
#include "link/plu_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  const QString answer = fuzz::handedOver(data, size);
  const QStringList codes = link::RegisterCodes(link::DecodeUtf8Text(answer));
  for (const QString& code : codes)
    fuzz::require(!code.contains(QLatin1Char(',')), "a code ends before the next comma");
  const QString lines = link::pluWriteErrorLines(answer);
  fuzz::require(lines.isEmpty() || lines.endsWith(QLatin1String("\r\n")), "every line ends");
  fuzz::require(lines.isEmpty() || lines.startsWith(QStringLiteral(" код № ")),
                "lines begin with the code");
  // An answer that is JSON gives one line per element with an error, none for the others.
  try {
    const link::JsonValue json = link::parseJson(answer);
    int errors = 0;
    if (json.isObject() && json.member(u"err")) errors = 1;
    if (json.isArray())
      for (const link::JsonValue& e : json.items()) errors += e.isObject() && e.member(u"err");
    if (errors == 0)
      fuzz::require(lines.isEmpty(), "a JSON answer without errors gives no line");
    else
      fuzz::require(lines.count(QStringLiteral(" код № ")) >= errors, "every error has its line");
  } catch (const link::AnswerError&) {
  }
  return 0;
}

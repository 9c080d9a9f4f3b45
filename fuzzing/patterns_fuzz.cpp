// The answer patterns over a decoded answer: every match as a backtracking engine finds it, each
// search starting where the previous match ended.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "fuzzing/fuzz_support.h"
#include "link/decode.h"
#include "link/pattern.h"

namespace {

// Every pattern the program searches answers with.
const char16_t* const kPatterns[] = {
    u"{\"e\":\"(.*?)\"}",     u"\"model\":\"(.*?)\"",
    u"\"serial\":\"(.*?)\",", u"{\"id\":(.*?),\"Param\":(.*?),\"Line\":\"(.*?)\"}",
    u"\"Code\":(.*?),",       u"{\"Code\":([^{}]*?)\"err\":{(.*?)\",\"f\":\"(.*?)\"}",
};

// The same search by PCRE2's backtracking matcher: quadratic on crafted text, so only for short
// inputs, as the reference.
QList<QStringList> backtracking(const QString& pattern, const QString& text) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                    PCRE2_DOTALL, &error, &offset, nullptr);
  tw::fuzz::require(code, "the reference pattern compiles");
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  QList<QStringList> found;
  PCRE2_SIZE start = 0;
  const auto subject = reinterpret_cast<PCRE2_SPTR>(text.utf16());
  while (start <= PCRE2_SIZE(text.size())) {
    if (pcre2_match(code, subject, PCRE2_SIZE(text.size()), start, 0, data, nullptr) < 0) break;
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
    QStringList groups;
    for (uint32_t g = 0; g < pcre2_get_ovector_count(data); ++g)
      groups << (v[2 * g] == PCRE2_UNSET
                     ? QString()
                     : text.mid(qsizetype(v[2 * g]), qsizetype(v[2 * g + 1] - v[2 * g])));
    found << groups;
    start = v[1] > v[0] ? v[1] : v[1] + 1;
  }
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  const QString answer = link::DecodeUtf8Text(fuzz::handedOver(data, size));
  for (const char16_t* p : kPatterns) {
    const QString pattern = QString::fromUtf16(p);
    const QList<QStringList> matches = link::AnswerPattern(pattern).matches(answer);
    if (answer.size() <= 4096)
      fuzz::require(matches == backtracking(pattern, answer),
                    "the matches are the backtracking ones", pattern);
  }
  return 0;
}

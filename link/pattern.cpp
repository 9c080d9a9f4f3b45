#include "link/pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "core/error.h"

namespace tw::link {

struct AnswerPattern::Compiled {
  pcre2_code* code = nullptr;
  ~Compiled() { pcre2_code_free(code); }
};

namespace {
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
}  // namespace

AnswerPattern::AnswerPattern(const QString& pattern) : compiled_(std::make_unique<Compiled>()) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  // No UTF mode: the answer is matched code unit by code unit, so no text is ever rejected as
  // malformed.
  compiled_->code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                    PCRE2_DOTALL, &errorCode, &errorOffset, nullptr);
  if (!compiled_->code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(errorCode, message, 256);
    throw Error(QStringLiteral("Bad pattern %1 at %2: %3")
                    .arg(pattern)
                    .arg(errorOffset)
                    .arg(QString::fromUtf16(reinterpret_cast<const char16_t*>(message))));
  }
}

AnswerPattern::~AnswerPattern() = default;

void AnswerPattern::forEachMatch(
    const QString& text, const std::function<void(const QStringList& groups)>& onMatch) const {
  std::unique_ptr<pcre2_match_data, MatchDataFree> data(
      pcre2_match_data_create_from_pattern(compiled_->code, nullptr));
  if (!data) throw Error(QStringLiteral("Out of memory for a pattern match"));
  const auto subject = reinterpret_cast<PCRE2_SPTR>(text.utf16());
  const PCRE2_SIZE length = PCRE2_SIZE(text.size());
  PCRE2_SIZE start = 0;
  while (start <= length) {
    const int rc = pcre2_match(compiled_->code, subject, length, start, 0, data.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) throw Error(QStringLiteral("Pattern match failed (%1)").arg(rc));
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    const uint32_t pairs = pcre2_get_ovector_count(data.get());
    QStringList groups;
    for (uint32_t g = 0; g < pairs; ++g) {
      const PCRE2_SIZE from = ovector[2 * g], to = ovector[2 * g + 1];
      groups.append(from == PCRE2_UNSET ? QString()
                                        : text.mid(qsizetype(from), qsizetype(to - from)));
    }
    onMatch(groups);
    // An empty match moves on by one character so the search always advances.
    start = ovector[1] > ovector[0] ? ovector[1] : ovector[1] + 1;
  }
}

QList<QStringList> AnswerPattern::matches(const QString& text) const {
  QList<QStringList> result;
  forEachMatch(text, [&](const QStringList& groups) { result.append(groups); });
  return result;
}

}  // namespace tw::link

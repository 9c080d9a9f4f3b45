#include "link/pattern.h"

#include <re2/re2.h>

#include "core/error.h"

namespace tw::link {

struct AnswerPattern::Compiled {
  std::unique_ptr<re2::RE2> re;
};

namespace {

re2::RE2::Options registerRules() {
  re2::RE2::Options options;
  options.set_dot_nl(true);
  options.set_case_sensitive(true);
  options.set_log_errors(false);
  return options;
}

// The length of the UTF-8 sequence that begins with this byte; a stray byte counts as one.
int sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

// RE2 matches in time linear in the answer (no backtracking), with the same leftmost, lazy
// choices as a backtracking engine: an answer crafted to make each search position scan to the
// end costs one pass instead of one pass per position.
AnswerPattern::AnswerPattern(const QString& pattern) : compiled_(std::make_unique<Compiled>()) {
  compiled_->re = std::make_unique<re2::RE2>(pattern.toStdString(), registerRules());
  if (!compiled_->re->ok())
    throw Error(QStringLiteral("Bad pattern %1: %2")
                    .arg(pattern, QString::fromStdString(compiled_->re->error())));
}

AnswerPattern::~AnswerPattern() = default;

void AnswerPattern::forEachMatch(
    const QString& text, const std::function<void(const QStringList& groups)>& onMatch) const {
  const re2::RE2& re = *compiled_->re;
  const std::string subject = text.toStdString();
  const int pairs = 1 + re.NumberOfCapturingGroups();
  std::vector<re2::StringPiece> groups(static_cast<size_t>(pairs));
  size_t start = 0;
  while (start <= subject.size()) {
    if (!re.Match(subject, start, subject.size(), re2::RE2::UNANCHORED, groups.data(), pairs))
      break;
    QStringList found;
    found.reserve(pairs);
    for (const re2::StringPiece& g : groups)
      found.append(g.data() ? QString::fromUtf8(g.data(), qsizetype(g.size())) : QString());
    onMatch(found);
    const size_t end = size_t(groups[0].data() - subject.data()) + groups[0].size();
    // An empty match moves on by one character so the search always advances.
    start = groups[0].empty()
                ? end + (end < subject.size() ? sequenceLength(uchar(subject[end])) : 1)
                : end;
  }
}

QList<QStringList> AnswerPattern::matches(const QString& text) const {
  QList<QStringList> result;
  forEachMatch(text, [&](const QStringList& groups) { result.append(groups); });
  return result;
}

}  // namespace tw::link

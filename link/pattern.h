#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tw::link {

// A regular expression over a register's answer, with the rules every such pattern follows:
// case-sensitive, a dot matches line breaks too, `*?` is lazy, a brace that forms no repetition
// count is an ordinary character, and each search starts where the previous match ended.
class AnswerPattern {
 public:
  // Throws tw::Error when the pattern does not compile.
  explicit AnswerPattern(const QString& pattern);
  ~AnswerPattern();
  AnswerPattern(const AnswerPattern&) = delete;
  AnswerPattern& operator=(const AnswerPattern&) = delete;

  // Calls onMatch for every match in order with the whole match at index 0 and the groups after
  // it; a group that took no part in the match is empty.
  void forEachMatch(const QString& text,
                    const std::function<void(const QStringList& groups)>& onMatch) const;
  // Every match's groups, in order.
  QList<QStringList> matches(const QString& text) const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled_;
};

}  // namespace tw::link

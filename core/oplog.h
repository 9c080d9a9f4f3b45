#pragma once

#include <QStringList>

namespace tw {

// The operation log: one entry per step of every operation. Nothing shows, clears or saves it;
// entries may hold line breaks of their own (a whole answer is one entry).
//
// A long journal import logs every day's whole answer, so the log keeps only its newest entries
// within a fixed amount of text: the oldest go first, and memory stays bounded in a program that
// runs for weeks.
class OperationLog {
 public:
  static constexpr qsizetype kDefaultCapacity = 32 * 1024 * 1024;  // characters

  explicit OperationLog(qsizetype capacity = kDefaultCapacity)
      : entries_{QString()}, capacity_(capacity) {}  // starts with one empty line

  void append(const QString& entry) {
    entries_.append(entry);
    size_ += entry.size();
    while (size_ > capacity_ && entries_.size() > 1) {
      size_ -= entries_.first().size();
      entries_.removeFirst();
    }
  }
  const QStringList& entries() const { return entries_; }

 private:
  QStringList entries_;
  qsizetype capacity_;
  qsizetype size_ = 0;
};

}  // namespace tw

#pragma once

#include <QStringList>

namespace tw {

// The operation log: one entry per step of every operation. It only grows; nothing shows, clears
// or saves it. Entries may hold line breaks of their own (a whole answer is one entry).
class OperationLog {
 public:
  OperationLog() : entries_{QString()} {}  // starts with one empty line
  void append(const QString& entry) { entries_.append(entry); }
  const QStringList& entries() const { return entries_; }

 private:
  QStringList entries_;
};

}  // namespace tw

#pragma once

#include <QString>
#include <QStringList>

namespace tw::store {

// The one filter form the program sets on an open result: a field, LIKE, and a single-quoted
// pattern whose own quotes are doubled (name_pr  LIKE '%O''Ne%'). It is parsed, never evaluated
// as SQL. In the pattern '%' and '*' stand for any run of characters; letter case is ignored.
class RowFilter {
 public:
  // Throws tw::Error for any other expression.
  static RowFilter parse(const QString& expression);

  const QString& field() const { return field_; }
  bool matches(const QString& text) const;

 private:
  QString field_;
  QStringList pieces_;  // the literal runs between wildcards, case-folded
  bool openStart_ = false;
  bool openEnd_ = false;
};

// A client-side order: one field, ascending unless DESC follows ("di_chek ASC", "sum_pr DESC").
struct SortOrder {
  QString field;
  bool descending = false;

  // An empty text is no order. Throws tw::Error for anything else than the forms above.
  static SortOrder parse(const QString& text);
  bool isEmpty() const { return field.isEmpty(); }
};

}  // namespace tw::store

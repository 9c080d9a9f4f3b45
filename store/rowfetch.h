#pragma once

#include <QVariant>
#include <functional>
#include <vector>

#include "store/compactcolumn.h"
#include "store/field.h"

struct sqlite3_stmt;

namespace tw::store {

// How one field of a result is read from a stepped statement.
struct ColumnPlan {
  FieldType type = FieldType::Float;
  int column = 0;        // result column
  bool untyped = false;  // an expression column: its first value decides the type
  // For a field with a codec: the value as the query holds it. Empty for the others, whose stored
  // values go into their columns as they are.
  std::function<QVariant(const StoredValue&, FieldType)> decode;
};

// The rows of a result, gathered column by column as the statement steps. Touches nothing but
// itself and the statement, so a reader thread can fill it.
class RowFetch {
 public:
  explicit RowFetch(std::vector<ColumnPlan> plan);

  // Takes the row the statement stands on.
  void take(sqlite3_stmt* st);
  // After the last row: the columns stop growing their lookups.
  void finish();

  quint32 rows() const { return rows_; }
  // Per field: the type it was read as (an untyped field's is known after the first row).
  FieldType type(int field) const { return plan_[size_t(field)].type; }
  std::vector<CompactColumn>& columns() { return columns_; }

 private:
  void makeColumns();

  std::vector<ColumnPlan> plan_;
  std::vector<CompactColumn> columns_;
  quint32 rows_ = 0;
};

}  // namespace tw::store

#pragma once

#include <QVariant>
#include <functional>
#include <memory>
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
//
// A long result is kept by helper threads, each keeping some of the columns, while the calling
// thread only steps and takes the values: stepping alone then sets the pace.
class RowFetch {
 public:
  explicit RowFetch(std::vector<ColumnPlan> plan);
  ~RowFetch();
  RowFetch(const RowFetch&) = delete;
  RowFetch& operator=(const RowFetch&) = delete;

  // Takes the row the statement stands on.
  void take(sqlite3_stmt* st);
  // After the last row: every row is kept and the columns stop growing their lookups.
  void finish();

  quint32 rows() const { return rows_; }
  // Per field: the type it was read as (an untyped field's is known after the first row).
  FieldType type(int field) const { return plan_[size_t(field)].type; }
  std::vector<CompactColumn>& columns() { return columns_; }

 private:
  struct Batch;
  struct Helpers;

  void makeColumns();
  void decideTypes(sqlite3_stmt* st);
  void keepRow(sqlite3_stmt* st, quint32 row);
  void takeIntoBatch(sqlite3_stmt* st);
  void handOn();

  std::vector<ColumnPlan> plan_;
  std::vector<CompactColumn> columns_;
  quint32 rows_ = 0;
  std::shared_ptr<Batch> batch_;
  std::unique_ptr<Helpers> helpers_;
};

}  // namespace tw::store

#include "rowfetch.h"

#include <sqlite3.h>

namespace tw::store {

RowFetch::RowFetch(std::vector<ColumnPlan> plan) : plan_(std::move(plan)) {
  makeColumns();
}

void RowFetch::makeColumns() {
  columns_.clear();
  columns_.reserve(plan_.size());
  for (const ColumnPlan& p : plan_) columns_.emplace_back(p.type);
}

void RowFetch::take(sqlite3_stmt* st) {
  if (rows_ == 0) {
    bool decided = false;
    for (ColumnPlan& p : plan_) {
      if (!p.untyped) continue;
      const int storage = sqlite3_column_type(st, p.column);
      p.type = storage == SQLITE_INTEGER ? FieldType::Integer
               : storage == SQLITE_TEXT  ? FieldType::Text
                                         : FieldType::Float;
      decided = true;
    }
    if (decided) makeColumns();
  }
  const quint32 row = rows_++;
  for (size_t f = 0; f < plan_.size(); ++f) {
    const ColumnPlan& p = plan_[f];
    const StoredValue stored{st, p.column};
    if (p.decode)
      columns_[f].set(row, p.decode(stored, p.type));
    else
      columns_[f].setStored(row, stored);
  }
}

void RowFetch::finish() {
  for (CompactColumn& column : columns_) column.settle();
}

}  // namespace tw::store

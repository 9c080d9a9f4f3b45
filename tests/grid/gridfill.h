#pragma once

#include <QStringList>
#include <initializer_list>

#include "codetable/codegridmodel.h"

namespace tw::test {

// Writes whole rows of texts from the given row on.
inline void fillRows(CodeGridModel& grid, int firstRow, std::initializer_list<QStringList> rows) {
  int row = firstRow;
  for (const QStringList& texts : rows) {
    for (int col = 0; col < texts.size(); ++col) grid.setCell(col, row, texts[col]);
    ++row;
  }
}

inline QStringList rowTexts(const CodeGridModel& grid, int row) {
  QStringList texts;
  for (int col = 0; col < grid.gridColumnCount(); ++col) texts << grid.cell(col, row);
  return texts;
}

// Every text and mark of the grid, titles included, for comparing before and after.
struct GridSnapshot {
  QList<QStringList> texts;
  QList<QList<bool>> marks;
  friend bool operator==(const GridSnapshot&, const GridSnapshot&) = default;
};

inline GridSnapshot snapshot(const CodeGridModel& grid) {
  GridSnapshot s;
  for (int row = 0; row < grid.gridRowCount(); ++row) {
    s.texts << rowTexts(grid, row);
    QList<bool> marks;
    for (int col = 0; col < grid.gridColumnCount(); ++col) marks << grid.mark(col, row);
    s.marks << marks;
  }
  return s;
}

}  // namespace tw::test

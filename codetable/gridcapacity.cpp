#include "codetable/gridcapacity.h"

#include <algorithm>

#include "codetable/codegridmodel.h"

namespace tw {

int filledRowsFrom(const CodeGridModel& grid, int row) {
  int filled = 0;
  for (int r = std::max(row, 1); r < grid.gridRowCount(); ++r) {
    for (int c = 0; c < grid.gridColumnCount(); ++c) {
      if (!grid.cell(c, r).isEmpty()) {
        ++filled;
        break;
      }
    }
  }
  return filled;
}

QString codesLeftOutText(int count) {
  return QStringLiteral("Не поместилось в таблицу кодов: %1 (в ней %2 строк)")
      .arg(count)
      .arg(kFilledGridRows - 1);
}

}  // namespace tw

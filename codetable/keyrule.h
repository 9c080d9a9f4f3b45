#pragma once

#include <QChar>
#include <optional>

#include "codetable/gridcoords.h"

namespace tw {

class CodeGridModel;

// Whether a character typed into a cell of the given column reaches the cell. The name column
// (1) refuses a few characters the register's name field cannot take; every other column takes
// only digits, the comma, the date separator and backspace, TAB, ENTER and ESC.
bool keyPasses(QChar key, int column);

// Where ENTER moves the current cell: along the row, then to column 0 of the next row, and from
// the last cell of the grid back to row 1, column 1.
GridCell cellAfterEnter(GridCell current, int columns, int rows);

struct KeyOutcome {
  bool passes = false;
  // Set when the current cell must move.
  std::optional<GridCell> moveTo;
};

// The whole rule for one typed character at the current cell: TAB or ENTER that passes marks the
// pending edit's cell and drops the pending edit; ENTER then moves the current cell on.
KeyOutcome applyKeyRule(CodeGridModel& grid, QChar key, GridCell current);

}  // namespace tw

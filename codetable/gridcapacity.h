#pragma once

#include <QString>

namespace tw {

class CodeGridModel;

// A read from the register and a workbook load leave the code grid with this many rows: the titles
// and at most 14999 codes.
constexpr int kFilledGridRows = 15000;

// The rows from `row` on that hold any text: what cutting the grid to `row` rows would drop.
int filledRowsFrom(const CodeGridModel& grid, int row);

// The line that tells the user how many codes did not fit into the grid.
QString codesLeftOutText(int count);

}  // namespace tw

#pragma once

#include <QString>

namespace tw {

class CodeGridModel;

// The key of a row for the Excel load's sort: the cell's text read as a decimal number with '.' as
// the decimal point; any other text, and an empty cell, gives 0.
double numericKey(const QString& text);

// Shell sort with halving gaps of grid rows startInd to endInd by the numeric key of column
// keyColumn, ascending. Whole rows move, marks included. Rows with equal keys are never exchanged
// with each other, yet the sort is not stable: which of them ends first follows the gaps.
void shellSortRows(CodeGridModel& grid, int keyColumn, int startInd, int endInd);

}  // namespace tw

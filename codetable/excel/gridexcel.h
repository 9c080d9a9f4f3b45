#pragma once

#include <QString>

namespace tw {

class CodeGridModel;

// Saves every cell of the grid, titles and empty rows included, into a new workbook of one
// worksheet named sheetName: sheet row r + 1, column c + 1 holds grid row r, column c, as text.
// Failures before the workbook goes to its file (a name or a cell the workbook refuses, a grid
// wider than 26 columns) are raised as tw::Error; a failure to write the file gives false.
bool SaveGridToExcel(const CodeGridModel& grid, const QString& sheetName, const QString& fileName);

// Fills the grid from the first worksheet of a workbook: the grid takes the sheet's used range
// from A1 to its bottom-right cell as its row and column counts, and sheet rows 2 and down become
// grid rows 1 and down, every cell as text (numbers as decimal text with '.'). The title row is
// not written; cells keep their edit marks. Every failure is raised as tw::Error, among them a
// sheet without rows below its titles, and the grid is then left as it was.
bool LoadGridFromExcel(CodeGridModel& grid, const QString& fileName);

}  // namespace tw

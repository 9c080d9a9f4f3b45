#include "gridexcel.h"

#include <QList>
#include <QStringList>

#include "codetable/codegridmodel.h"
#include "codetable/excel/cellname.h"
#include "codetable/excel/workbookread.h"
#include "codetable/excel/workbookwrite.h"
#include "core/error.h"

namespace tw {

bool SaveGridToExcel(const CodeGridModel& grid, const QString& sheetName, const QString& fileName) {
  const int rows = grid.gridRowCount();
  const int columns = grid.gridColumnCount();
  // The whole grid is the range A1 to this cell; there is none past column Z.
  ExcelCellName(rows, columns);
  WorkbookWriter workbook(sheetName);
  // An empty cell stays an empty sheet cell, as Excel keeps it.
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      const QString text = grid.cell(col, row);
      if (!text.isEmpty()) workbook.setText(row, col, text);
    }
  }
  return workbook.saveAs(fileName);
}

bool LoadGridFromExcel(CodeGridModel& grid, const QString& fileName) {
  const SheetTable sheet = readFirstWorksheet(fileName);
  if (sheet.lastRow < 2)
    throw Error(fileName + QStringLiteral(": the first worksheet has no rows below its titles"));
  QList<QStringList> lines(sheet.lastRow - 1, QStringList(sheet.lastColumn));
  for (const SheetTable::Cell& cell : sheet.cells)
    if (cell.row >= 2) lines[cell.row - 2][cell.column - 1] = cell.text;
  grid.setGridRowCount(sheet.lastRow);
  grid.setGridColumnCount(sheet.lastColumn);
  grid.setCells(1, 0, lines);
  return true;
}

}  // namespace tw

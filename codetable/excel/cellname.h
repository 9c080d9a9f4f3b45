#pragma once

#include <QString>
#include <QStringView>

namespace tw {

// The name of a sheet cell from its row and column numbers, both counted from 1: one letter for
// the column ("A" for 1 up to "Z" for 26) and the row in decimal, as in I15000. Columns beyond 26
// have no name here: that is a tw::Error.
QString ExcelCellName(int row, int column);

// The largest sheet a workbook can hold.
inline constexpr int kSheetMaxRows = 1048576;
inline constexpr int kSheetMaxColumns = 16384;

struct CellReference {
  int row = 0;     // from 1
  int column = 0;  // from 1
};

// Reads a cell reference of a workbook's sheet ("B7", "AA10"); false when it is none or lies
// outside the largest sheet.
bool parseCellReference(QStringView text, CellReference& out);

}  // namespace tw

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace tw {

// The most cells a used range may span: a code table is nine columns of at most some tens of
// thousands of rows, and the grid holds every cell of the range. A stray format far down or right
// would otherwise make a grid of gigabytes.
inline constexpr qint64 kMaxUsedRangeCells = 4 * 1024 * 1024;

// The values of a worksheet as text, with the corner of its used range.
struct SheetTable {
  struct Cell {
    int row;     // from 1
    int column;  // from 1
    QString text;
  };
  QString name;  // the sheet's tab
  // The row and column of the used range's bottom-right cell, as an Excel user sees it: the
  // largest row and column of any cell that holds a value, a formula or a format of its own.
  // 1, 1 for a sheet without such a cell.
  int lastRow = 1;
  int lastColumn = 1;
  // The cells whose text is not empty, in the order the sheet lists them.
  std::vector<Cell> cells;
};

// The text of a number cell: decimal, '.' as the decimal point; whole numbers that a double holds
// exactly keep all their digits (a barcode in a number cell), others show 15 significant digits.
QString sheetNumberText(double value);

// Reads a worksheet part. Strings come from the shared-string table or stand inline; booleans read
// TRUE or FALSE, errors as their text (#N/A). A damaged part, and a used range of more than
// kMaxUsedRangeCells cells, is a tw::Error.
SheetTable readSheet(const QByteArray& part, const QStringList& sharedStrings);

}  // namespace tw

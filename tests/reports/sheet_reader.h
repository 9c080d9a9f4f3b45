#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>

namespace tw::test {

// What an .xlsx export holds in its first worksheet, read from the sheet's XML.
struct SheetContent {
  struct Cell {
    QString type;    // "s" shared text, "" number
    QString value;   // the text, or the number as written
    QString format;  // the cell's number format code ("General" when it has none)
  };
  std::map<QString, Cell> cells;  // by reference ("B3")
  QStringList merged;             // "A1:C1"
  QList<int> breaks;              // rows after which a page break stands
  QHash<int, double> rowHeights;  // custom row heights in points, by row from 1
  QList<int> rowsWithCells;
};

SheetContent readSheetContent(const QString& fileName);

}  // namespace tw::test

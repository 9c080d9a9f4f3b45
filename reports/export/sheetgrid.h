#pragma once

#include <vector>

#include "reports/layout/prepared.h"

namespace tw::reports {

// The cells of a worksheet derived from the positions of the pages' texts: a column between each
// two neighbouring left or right edges (of all pages), a row between each two neighbouring top or
// bottom edges (page by page, so gaps between texts stay as empty rows). A text covering several
// columns or rows is one merged range; a text that would overlap one placed before is left out.
class SheetGrid {
 public:
  struct Cell {
    int page = 0;  // index into the report's pages
    int item = 0;
    int row = 0, col = 0, lastRow = 0, lastCol = 0;
  };

  SheetGrid(const PreparedReport& report, const std::vector<int>& pages);

  const std::vector<double>& columnWidths() const { return columnWidths_; }  // pixels
  const std::vector<double>& rowHeights() const { return rowHeights_; }      // pixels
  // The first row of each page, in page order.
  const std::vector<int>& pageRows() const { return pageRows_; }
  // Row after row, page after page.
  const std::vector<Cell>& cells() const { return cells_; }

 private:
  std::vector<double> columnWidths_;
  std::vector<double> rowHeights_;
  std::vector<int> pageRows_;
  std::vector<Cell> cells_;
};

// Whether an item becomes a cell: texts with text, a frame or a fill.
bool isSheetItem(const PreparedReport& report, const PreparedItem& item);

}  // namespace tw::reports

// The paste of clipboard text into the code grid; the first two bytes place it.
#include "codetable/clipboardtext.h"
#include "codetable/codegridmodel.h"
#include "fuzzing/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  if (size < 2) return 0;
  constexpr int kRows = 12, kColumns = 9;
  const int top = int(data[0] % (kRows + 4)) - 2;
  const int left = int(data[1] % (kColumns + 4)) - 2;
  const QString text = QString::fromUtf8(fuzz::bytes(data + 2, size - 2));
  static CodeGridModel grid;
  grid.setGridRowCount(kRows);
  grid.setTitles(codeGridTitles());
  for (int row = 1; row < kRows; ++row)
    for (int col = 0; col < kColumns; ++col) grid.setCell(col, row, QStringLiteral("old"));
  pasteText(grid, top, left, text);
  fuzz::require(grid.gridRowCount() == kRows && grid.gridColumnCount() == kColumns,
                "a paste adds no row or column");
  for (int col = 0; col < kColumns; ++col)
    fuzz::require(grid.cell(col, 0) == codeGridTitles()[col], "the titles stay");
  for (int row = 1; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const QString cell = grid.cell(col, row);
      if (row < top || col < left)
        fuzz::require(cell == QStringLiteral("old"), "cells before the paste's corner stay");
      fuzz::require(!cell.contains(QLatin1Char('\t')) && !cell.contains(QLatin1Char('\r')),
                    "a cell holds one field of one line");
    }
  }
  return 0;
}

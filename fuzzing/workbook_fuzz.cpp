// The workbook reader: a file given to "Открыть кодировку", or (when the input is no zip) a
// worksheet part read on its own. A load either fills the grid within its bound or leaves it as
// it was.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "codetable/codegridmodel.h"
#include "codetable/excel/gridexcel.h"
#include "codetable/excel/sheettable.h"
#include "codetable/excel/sheettext.h"
#include "core/error.h"
#include "fuzzing/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  const QByteArray input = fuzz::bytes(data, size);
  if (!input.startsWith("PK")) {
    try {
      const QStringList shared = readSharedStrings(input);
      const SheetTable sheet = readSheet(input, shared);
      fuzz::require(qint64(sheet.lastRow) * sheet.lastColumn <= kMaxUsedRangeCells,
                    "the used range stays within its bound");
    } catch (const Error&) {
    }
    return 0;
  }
  static QTemporaryDir dir(fuzz::scratchTemplate());
  const QString file = dir.filePath(QStringLiteral("load.xlsx"));
  {
    QFile f(file);
    fuzz::require(f.open(QIODevice::WriteOnly) && f.write(input) == input.size(),
                  "the workbook is written");
  }
  // One grid for every input, set back only after a load that changed it.
  static CodeGridModel grid;
  grid.setGridColumnCount(9);
  grid.setGridRowCount(15000);
  grid.setCell(0, 1, QStringLiteral("marker"));
  try {
    LoadGridFromExcel(grid, file);
  } catch (const Error&) {
    fuzz::require(grid.gridRowCount() == 15000 && grid.gridColumnCount() == 9 &&
                      grid.cell(0, 1) == QStringLiteral("marker"),
                  "a refused workbook leaves the grid as it was");
    return 0;
  }
  fuzz::require(qint64(grid.gridRowCount()) * grid.gridColumnCount() <= kMaxUsedRangeCells,
                "the grid stays within the used range's bound");
  grid.clearRows();
  return 0;
}

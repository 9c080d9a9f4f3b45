#include "cellname.h"

#include "core/error.h"

namespace tw {

QString ExcelCellName(int row, int column) {
  if (column < 1 || column > 26 || row < 1)
    throw Error(QStringLiteral("No cell name for row %1, column %2").arg(row).arg(column));
  return QChar(char16_t(64 + column)) + QString::number(row);
}

bool parseCellReference(QStringView text, CellReference& out) {
  qsizetype i = 0;
  qint64 column = 0;
  for (; i < text.size() && text[i] >= u'A' && text[i] <= u'Z'; ++i) {
    column = column * 26 + (text[i].unicode() - u'A' + 1);
    if (column > kSheetMaxColumns) return false;
  }
  if (i == 0 || i == text.size()) return false;
  qint64 row = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    row = row * 10 + (text[i].unicode() - u'0');
    if (row > kSheetMaxRows) return false;
  }
  if (row < 1) return false;
  out = {int(row), int(column)};
  return true;
}

}  // namespace tw

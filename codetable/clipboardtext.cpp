#include "clipboardtext.h"

#include "codetable/codegridmodel.h"

namespace tw {

QString copyText(const CodeGridModel& grid, const GridRect& rect) {
  QString text;
  for (int row = rect.top; row <= rect.bottom; ++row) {
    for (int col = rect.left; col <= rect.right; ++col) {
      text += grid.cell(col, row);
      if (col < rect.right) text += QLatin1Char('\t');
    }
    text += QLatin1String("\r\n");
  }
  return text;
}

void pasteText(CodeGridModel& grid, int top, int left, const QString& text) {
  // Lines and fields beyond the grid would be dropped anyway: they are not even cut out.
  const qsizetype maxLines = qsizetype(grid.gridRowCount()) - top;
  const qsizetype maxFields = qsizetype(grid.gridColumnCount()) - left;
  if (maxLines <= 0 || maxFields <= 0) return;
  const QStringView all(text);
  QList<QStringList> lines;
  qsizetype pos = 0;
  while (lines.size() < maxLines) {
    const qsizetype cr = all.indexOf(QLatin1Char('\r'), pos);
    if (cr < 0) break;
    const QStringView line = all.sliced(pos, cr - pos);
    QStringList fields;
    qsizetype start = 0;
    while (fields.size() < maxFields) {
      const qsizetype tab = line.indexOf(QLatin1Char('\t'), start);
      if (tab < 0) {
        fields.append(line.sliced(start).toString());
        break;
      }
      fields.append(line.sliced(start, tab - start).toString());
      start = tab + 1;
    }
    lines.append(std::move(fields));
    pos = cr + 1;
    if (pos < all.size() && all[pos] == QLatin1Char('\n')) ++pos;
  }
  grid.setCells(top, left, lines);
}

}  // namespace tw

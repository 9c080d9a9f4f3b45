#include "codesort.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "codetable/codegridmodel.h"

namespace tw {

qint32 codeKey(const QString& text) {
  const qsizetype size = text.size();
  qsizetype i = 0;
  bool negative = false;
  if (i < size && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  if (i == size) return 0;
  // One more than the largest magnitude, so that -2147483648 still fits.
  constexpr qint64 kLimit = qint64(std::numeric_limits<qint32>::max()) + 1;
  qint64 value = 0;
  for (; i < size; ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
    if (value > kLimit) return 0;
  }
  if (negative) return qint32(-value);
  return value == kLimit ? 0 : qint32(value);
}

void sortCodeTable(CodeGridModel& grid) {
  const int end = grid.codeTableEnd();
  grid.setGridRowCount(end + 1);
  struct Row {
    qint32 key;
    int source;
  };
  std::vector<Row> rows;
  rows.reserve(std::size_t(end - 1));
  for (int row = 1; row < end; ++row) rows.push_back({codeKey(grid.cell(0, row)), row});
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.key < b.key; });
  std::vector<int> sources;
  sources.reserve(rows.size());
  for (const Row& r : rows) sources.push_back(r.source);
  grid.permuteRows(1, sources);
  grid.clearRow(end);
}

}  // namespace tw

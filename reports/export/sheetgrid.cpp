#include "reports/export/sheetgrid.h"

#include <algorithm>
#include <cmath>

namespace tw::reports {

namespace {

// Edges closer than this are one edge.
constexpr double kColumnTolerance = 2.0;
constexpr double kRowTolerance = 1.0;

std::vector<double> mergedEdges(std::vector<double> edges, double tolerance) {
  std::sort(edges.begin(), edges.end());
  std::vector<double> out;
  for (double e : edges)
    if (out.empty() || e - out.back() >= tolerance) out.push_back(e);
  return out;
}

// The index of the edge nearest to a position.
int nearest(const std::vector<double>& edges, double at) {
  const auto it = std::lower_bound(edges.begin(), edges.end(), at);
  if (it == edges.end()) return int(edges.size()) - 1;
  if (it == edges.begin()) return 0;
  const auto before = it - 1;
  return int((at - *before <= *it - at ? before : it) - edges.begin());
}

}  // namespace

bool isSheetItem(const PreparedReport& report, const PreparedItem& item) {
  if (item.kind != PreparedItem::Kind::Text) return false;
  if (!item.text.isEmpty()) return true;
  const ItemStyle& s = report.style(item.style);
  return s.frame != 0 || s.fill.isValid();
}

SheetGrid::SheetGrid(const PreparedReport& report, const std::vector<int>& pages) {
  std::vector<double> xs;
  for (int p : pages)
    for (const PreparedItem& item : report.pages[size_t(p)].items)
      if (isSheetItem(report, item)) {
        const QRectF r = item.rect.normalized();
        xs.push_back(r.left());
        xs.push_back(r.right());
      }
  const std::vector<double> columns = mergedEdges(std::move(xs), kColumnTolerance);
  for (size_t i = 0; i + 1 < columns.size(); ++i)
    columnWidths_.push_back(columns[i + 1] - columns[i]);
  const int columnCount = int(columnWidths_.size());

  int firstRow = 0;
  for (int p : pages) {
    const auto& items = report.pages[size_t(p)].items;
    std::vector<double> ys;
    for (const PreparedItem& item : items)
      if (isSheetItem(report, item)) {
        const QRectF r = item.rect.normalized();
        ys.push_back(r.top());
        ys.push_back(r.bottom());
      }
    pageRows_.push_back(firstRow);
    const std::vector<double> rows = mergedEdges(std::move(ys), kRowTolerance);
    const int rowCount = std::max(0, int(rows.size()) - 1);
    for (int i = 0; i < rowCount; ++i) rowHeights_.push_back(rows[size_t(i) + 1] - rows[size_t(i)]);
    if (rowCount == 0 || columnCount == 0) continue;

    std::vector<char> taken(size_t(rowCount) * size_t(columnCount), 0);
    std::vector<Cell> pageCells;
    for (size_t i = 0; i < items.size(); ++i) {
      if (!isSheetItem(report, items[i])) continue;
      const QRectF r = items[i].rect.normalized();
      Cell c;
      c.page = p;
      c.item = int(i);
      c.row = std::min(nearest(rows, r.top()), rowCount - 1);
      c.lastRow = std::max(c.row, nearest(rows, r.bottom()) - 1);
      c.col = std::min(nearest(columns, r.left()), columnCount - 1);
      c.lastCol = std::max(c.col, nearest(columns, r.right()) - 1);
      bool free = true;
      for (int y = c.row; y <= c.lastRow && free; ++y)
        for (int x = c.col; x <= c.lastCol && free; ++x)
          free = !taken[size_t(y) * size_t(columnCount) + size_t(x)];
      if (!free) continue;
      for (int y = c.row; y <= c.lastRow; ++y)
        for (int x = c.col; x <= c.lastCol; ++x)
          taken[size_t(y) * size_t(columnCount) + size_t(x)] = 1;
      c.row += firstRow;
      c.lastRow += firstRow;
      pageCells.push_back(c);
    }
    std::stable_sort(pageCells.begin(), pageCells.end(), [](const Cell& a, const Cell& b) {
      return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    cells_.insert(cells_.end(), pageCells.begin(), pageCells.end());
    firstRow += rowCount;
  }
}

}  // namespace tw::reports

#include "keyrule.h"

#include <algorithm>

#include "codetable/codegridmodel.h"
#include "core/formats.h"

namespace tw {

namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kTab = 9;
constexpr char16_t kEnter = 13;
constexpr char16_t kEscape = 27;
constexpr int kNameColumn = 1;

}  // namespace

bool keyPasses(QChar key, int column) {
  const char16_t c = key.unicode();
  if (column != kNameColumn) {
    if (c > 255) return false;
    return c == kBackspace || c == kTab || c == kEnter || c == kEscape || c == u',' ||
           (c >= u'0' && c <= u'9') || key == formats::kDateSeparator;
  }
  switch (c) {
    case u':':
    case u';':
    case u'[':
    case u'\\':
    case u']':
    case u'{':
    case u'}':
      return false;
    default:
      return true;
  }
}

GridCell cellAfterEnter(GridCell current, int columns, int rows) {
  if (current.col < columns - 1) return {current.col + 1, current.row};
  if (current.row < rows - 1) return {0, current.row + 1};
  return {std::min(kNameColumn, columns - 1), 1};
}

KeyOutcome applyKeyRule(CodeGridModel& grid, QChar key, GridCell current) {
  KeyOutcome outcome;
  outcome.passes = keyPasses(key, current.col);
  if (!outcome.passes) return outcome;
  const char16_t c = key.unicode();
  if ((c != kTab && c != kEnter) || !grid.hasPendingEdit()) return outcome;
  grid.setMark(grid.EditCol(), grid.EditRow(), true);
  grid.clearPendingEdit();
  if (c == kEnter) {
    outcome.moveTo = cellAfterEnter(current, grid.gridColumnCount(), grid.gridRowCount());
  }
  return outcome;
}

}  // namespace tw

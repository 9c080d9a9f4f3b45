#include "codetable/keyrule.h"

#include <gtest/gtest.h>

#include "codetable/codegridmodel.h"

namespace tw {
namespace {

TEST(KeyRule, WhichCharactersReachACell) {
  struct Case {
    int column;
    char16_t key;
    bool passes;
  } cases[] = {
      // Numeric columns: digits, comma, the date separator and four control keys.
      {0, u'0', true},
      {0, u'9', true},
      {0, u',', true},
      {0, u'.', true},
      {0, 8, true},
      {0, 9, true},
      {0, 13, true},
      {0, 27, true},
      {0, u'-', false},
      {0, u' ', false},
      {0, u'a', false},
      {0, u'E', false},
      {0, u'"', false},
      {0, u'/', false},
      {0, 10, false},      // line feed
      {0, 3, false},       // CTRL+C in the editor
      {0, 22, false},      // CTRL+V
      {0, 0xE9, false},    // é, a letter below 256
      {0, 0x0416, false},  // Ж
      {0, 0x0663, false},  // ARABIC-INDIC DIGIT THREE is no digit here
      {2, u',', true},
      {5, u'7', true},
      {8, u'.', true},
      {8, u':', false},
      {8, u'[', false},
      // The name column refuses seven characters and takes everything else.
      {1, u':', false},
      {1, u';', false},
      {1, u'[', false},
      {1, u'\\', false},
      {1, u']', false},
      {1, u'{', false},
      {1, u'}', false},
      {1, u'"', true},
      {1, u'|', true},
      {1, u'(', true},
      {1, u' ', true},
      {1, u'-', true},
      {1, u'.', true},
      {1, u'a', true},
      {1, 0x0416, true},
      {1, 0x20AC, true},  // €
      {1, 3, true},
      {1, 13, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyPasses(QChar(c.key), c.column), c.passes)
        << "column " << c.column << ", character " << int(c.key);
  }
}

TEST(KeyRule, EnterMovesAlongTheRowThenDownThenBackToTheName) {
  struct Case {
    GridCell from;
    int columns;
    int rows;
    GridCell to;
  } cases[] = {
      {{0, 1}, 9, 10000, {1, 1}},    {{7, 5}, 9, 10000, {8, 5}},
      {{8, 5}, 9, 10000, {0, 6}},    {{8, 9998}, 9, 10000, {0, 9999}},
      {{8, 9999}, 9, 10000, {1, 1}}, {{8, 14}, 12, 15, {9, 14}},  // a workbook gave more columns
      {{11, 14}, 12, 15, {1, 1}},
  };
  for (const Case& c : cases) {
    const GridCell to = cellAfterEnter(c.from, c.columns, c.rows);
    EXPECT_EQ(to, c.to) << c.from.col << "," << c.from.row << " gave " << to.col << "," << to.row;
  }
}

TEST(KeyRule, TabAndEnterMarkThePendingEditOnly) {
  struct Case {
    const char* name;
    GridCell pending;  // -1, -1 for none
    char16_t key;
    GridCell current;
    bool marks;
    std::optional<GridCell> moveTo;
  } cases[] = {
      {"enter", {3, 5}, 13, {3, 5}, true, GridCell{4, 5}},
      {"enter at the last cell wraps", {8, 9999}, 13, {8, 9999}, true, GridCell{1, 1}},
      {"enter moves on from the current cell", {3, 5}, 13, {0, 40}, true, GridCell{1, 40}},
      {"tab marks without moving", {3, 5}, 9, {3, 5}, true, std::nullopt},
      {"enter without a pending edit", {-1, -1}, 13, {3, 5}, false, std::nullopt},
      {"tab without a pending edit", {-1, -1}, 9, {3, 5}, false, std::nullopt},
      {"a digit leaves the pending edit", {3, 5}, u'4', {3, 5}, false, std::nullopt},
      {"escape leaves the pending edit", {3, 5}, 27, {3, 5}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodeGridModel grid;
    grid.setPendingEdit(c.pending.col, c.pending.row);
    const KeyOutcome outcome = applyKeyRule(grid, QChar(c.key), c.current);
    EXPECT_TRUE(outcome.passes);
    EXPECT_EQ(outcome.moveTo, c.moveTo);
    if (c.pending.col >= 0) EXPECT_EQ(grid.mark(c.pending.col, c.pending.row), c.marks);
    if (c.marks) {
      EXPECT_EQ(grid.EditCol(), -1);
      EXPECT_EQ(grid.EditRow(), -1);
    } else {
      EXPECT_EQ(grid.EditCol(), c.pending.col);
      EXPECT_EQ(grid.EditRow(), c.pending.row);
    }
    // Only the recorded cell is marked, never the current one.
    if (!(c.current == c.pending)) EXPECT_FALSE(grid.mark(c.current.col, c.current.row));
  }
}

TEST(KeyRule, ADroppedCharacterDoesNothingElse) {
  CodeGridModel grid;
  grid.setPendingEdit(2, 3);
  const KeyOutcome outcome = applyKeyRule(grid, QChar(u'x'), {2, 3});
  EXPECT_FALSE(outcome.passes);
  EXPECT_FALSE(outcome.moveTo);
  EXPECT_FALSE(grid.mark(2, 3));
  EXPECT_EQ(grid.EditCol(), 2);
}

}  // namespace
}  // namespace tw

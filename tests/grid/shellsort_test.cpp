#include "codetable/shellsort.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>

#include "codetable/codegridmodel.h"
#include "tests/grid/gridfill.h"

namespace tw {
namespace {

using test::fillRows;
using test::rowTexts;

QStringList column(const CodeGridModel& grid, int col, int first, int last) {
  QStringList texts;
  for (int row = first; row <= last; ++row) texts << grid.cell(col, row);
  return texts;
}

TEST(ShellSort, KeyIsADecimalNumberWithAFullStopOrZero) {
  struct Case {
    const char* text;
    double key;
  } cases[] = {
      {"10", 10}, {"9", 9},   {"12.50", 12.5}, {"-3", -3}, {"0.5", 0.5}, {"1e3", 1000}, {"", 0},
      {"A1", 0},  {"1,5", 0}, {"12.5.1", 0},   {" ", 0},   {"nan", 0},   {"inf", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(numericKey(QString::fromUtf8(c.text)), c.key) << c.text;
}

TEST(ShellSort, SortsByNumberNotByText) {
  CodeGridModel grid;
  fillRows(grid, 1, {{"100"}, {"10"}, {"9"}, {"2.5"}, {"x"}, {"-1"}});
  shellSortRows(grid, 0, 1, 6);
  EXPECT_EQ(column(grid, 0, 1, 6), QStringList({"-1", "x", "2.5", "9", "10", "100"}));
}

TEST(ShellSort, MovesWholeRowsWithTheirMarksAndLeavesOtherRowsAlone) {
  CodeGridModel grid;
  grid.setTitles(codeGridTitles());
  fillRows(grid, 1,
           {{"before"}, {"3", "three", "3.00"}, {"1", "one", "1.00"}, {"2", "two"}, {"after"}});
  grid.setMark(1, 2, true);  // "three"
  grid.setMark(2, 3, true);  // one's price
  shellSortRows(grid, 0, 2, 4);
  EXPECT_EQ(rowTexts(grid, 2).mid(0, 3), QStringList({"1", "one", "1.00"}));
  EXPECT_EQ(rowTexts(grid, 3).mid(0, 3), QStringList({"2", "two", ""}));
  EXPECT_EQ(rowTexts(grid, 4).mid(0, 3), QStringList({"3", "three", "3.00"}));
  EXPECT_TRUE(grid.mark(2, 2));
  EXPECT_TRUE(grid.mark(1, 4));
  EXPECT_FALSE(grid.mark(1, 2));
  EXPECT_EQ(grid.cell(0, 1), "before");
  EXPECT_EQ(grid.cell(0, 5), "after");
  EXPECT_EQ(grid.cell(0, 0), "код");
}

TEST(ShellSort, EqualKeysFollowTheGapsNotTheirFormerOrder) {
  // Gap 2 moves the second "2" ahead of the first; gap 1 then never exchanges the pair.
  CodeGridModel grid;
  fillRows(grid, 1, {{"2", "a"}, {"2", "b"}, {"1"}, {"3"}, {"4"}});
  shellSortRows(grid, 0, 1, 5);
  EXPECT_EQ(column(grid, 0, 1, 5), QStringList({"1", "2", "2", "3", "4"}));
  EXPECT_EQ(column(grid, 1, 2, 3), QStringList({"b", "a"}));
}

TEST(ShellSort, TwoRowsAndOneRow) {
  CodeGridModel grid;
  fillRows(grid, 1, {{"20"}, {"10"}});
  shellSortRows(grid, 0, 1, 1);
  EXPECT_EQ(column(grid, 0, 1, 2), QStringList({"20", "10"}));
  shellSortRows(grid, 0, 1, 2);
  EXPECT_EQ(column(grid, 0, 1, 2), QStringList({"10", "20"}));
}

TEST(ShellSort, ManyRandomCodesComeOutAscendingWithTheirNames) {
  CodeGridModel grid;
  QRandomGenerator random(7);
  constexpr int kRows = 3000;
  for (int row = 1; row <= kRows; ++row) {
    const int code = random.bounded(500);
    grid.setCell(0, row, QString::number(code));
    grid.setCell(1, row, QStringLiteral("name %1").arg(code));
  }
  shellSortRows(grid, 0, 1, kRows);
  for (int row = 1; row <= kRows; ++row) {
    EXPECT_EQ(grid.cell(1, row), QStringLiteral("name ") + grid.cell(0, row)) << row;
    if (row > 1) {
      EXPECT_LE(grid.cell(0, row - 1).toInt(), grid.cell(0, row).toInt()) << row;
    }
  }
}

}  // namespace
}  // namespace tw

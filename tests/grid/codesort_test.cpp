#include "codetable/codesort.h"

#include <gtest/gtest.h>

#include "codetable/codegridmodel.h"
#include "tests/grid/gridfill.h"

namespace tw {
namespace {

using test::fillRows;
using test::rowTexts;

QStringList codes(const CodeGridModel& grid) {
  QStringList list;
  for (int row = 1; row < grid.gridRowCount(); ++row) list << grid.cell(0, row);
  return list;
}

TEST(CodeSort, KeyIsA32BitDecimalWholeNumberOrZero) {
  struct Case {
    const char* text;
    qint32 key;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"007", 7},
      {"-7", -7},
      {"+7", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
      {"", 0},
      {" ", 0},
      {" 5", 0},
      {"5 ", 0},
      {"1.5", 0},
      {"1,5", 0},
      {"A1", 0},
      {"1A", 0},
      {"-", 0},
      {"$10", 0},
      {"٣", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(codeKey(QString::fromUtf8(c.text)), c.key) << c.text;
}

TEST(CodeSort, SortsByNumberAndMovesWholeRows) {
  CodeGridModel grid;
  grid.setTitles(codeGridTitles());
  fillRows(grid, 1, {{"10", "ten", "1.00"}, {"9", "nine", "2.00"}, {"100", "hundred", "3.00"}});
  grid.setMark(1, 1, true);  // "ten"
  grid.setMark(2, 3, true);  // hundred's price
  grid.setPendingEdit(1, 1);
  grid.setEditingMode(true);

  sortCodeTable(grid);

  EXPECT_EQ(grid.gridRowCount(), 5);
  EXPECT_EQ(rowTexts(grid, 1).mid(0, 3), QStringList({"9", "nine", "2.00"}));
  EXPECT_EQ(rowTexts(grid, 2).mid(0, 3), QStringList({"10", "ten", "1.00"}));
  EXPECT_EQ(rowTexts(grid, 3).mid(0, 3), QStringList({"100", "hundred", "3.00"}));
  EXPECT_EQ(rowTexts(grid, 4), QStringList(9, QString()));
  EXPECT_EQ(rowTexts(grid, 0), codeGridTitles());
  EXPECT_FALSE(grid.mark(1, 1));
  EXPECT_TRUE(grid.mark(1, 2));
  EXPECT_TRUE(grid.mark(2, 3));
  // The pending edit names a place in the grid, not a row's content.
  EXPECT_EQ(grid.EditCol(), 1);
  EXPECT_EQ(grid.EditRow(), 1);
  EXPECT_TRUE(grid.editingMode());
}

TEST(CodeSort, AGapInTheCodesCutsTheGrid) {
  CodeGridModel grid;
  fillRows(grid, 1, {{"3", "c"}, {"1", "a"}, {"2", "b"}, {"", "orphan"}, {"5", "e"}, {"4", "d"}});
  grid.setMark(1, 4, true);
  grid.setMark(0, 5, true);

  sortCodeTable(grid);

  EXPECT_EQ(grid.gridRowCount(), 5);
  EXPECT_EQ(codes(grid), QStringList({"1", "2", "3", ""}));
  EXPECT_EQ(rowTexts(grid, 4), QStringList(9, QString()));
  EXPECT_FALSE(grid.mark(1, 4));
  // The rows after the gap are gone; growing the grid again brings back nothing.
  grid.setGridRowCount(7);
  EXPECT_EQ(grid.cell(0, 5), "");
  EXPECT_FALSE(grid.mark(0, 5));
}

TEST(CodeSort, TextsThatAreNoWholeNumberSortAsZero) {
  CodeGridModel grid;
  fillRows(grid, 1, {{"1"}, {"A1"}, {"-3"}, {"1.5"}, {" "}, {"0"}});
  sortCodeTable(grid);
  // Equal keys keep their former order: A1, 1.5, the blank and 0 all have the key 0.
  EXPECT_EQ(codes(grid), QStringList({"-3", "A1", "1.5", " ", "0", "1", ""}));
}

TEST(CodeSort, EqualCodesKeepTheirOrder) {
  CodeGridModel grid;
  fillRows(grid, 1, {{"5", "a"}, {"3", "b"}, {"5", "c"}, {"3", "d"}, {"05", "e"}});
  sortCodeTable(grid);
  QStringList names;
  for (int row = 1; row <= 5; ++row) names << grid.cell(1, row);
  EXPECT_EQ(names, QStringList({"b", "d", "a", "c", "e"}));

  // Long enough that an unstable sort would show.
  CodeGridModel many;
  for (int i = 1; i <= 200; ++i) {
    many.setCell(0, i, QString::number((i * 7) % 5));
    many.setCell(1, i, QString::number(i));
  }
  sortCodeTable(many);
  for (int row = 2; row <= 200; ++row) {
    const int before = many.cell(0, row - 1).toInt();
    const int here = many.cell(0, row).toInt();
    ASSERT_LE(before, here) << row;
    if (before == here) ASSERT_LT(many.cell(1, row - 1).toInt(), many.cell(1, row).toInt()) << row;
  }
}

TEST(CodeSort, AnEmptyFirstCodeLeavesTwoRows) {
  CodeGridModel grid;
  grid.setTitles(codeGridTitles());
  fillRows(grid, 1, {{"", "name", "1"}, {"7", "x"}});
  grid.setMark(2, 1, true);
  sortCodeTable(grid);
  EXPECT_EQ(grid.gridRowCount(), 2);
  EXPECT_EQ(rowTexts(grid, 1), QStringList(9, QString()));
  EXPECT_FALSE(grid.mark(2, 1));
  EXPECT_EQ(rowTexts(grid, 0), codeGridTitles());
}

TEST(CodeSort, AGridFullOfCodesGainsTheEmptyRow) {
  CodeGridModel grid;
  grid.setGridRowCount(4);
  fillRows(grid, 1, {{"2"}, {"3"}, {"1"}});
  sortCodeTable(grid);
  EXPECT_EQ(grid.gridRowCount(), 5);
  EXPECT_EQ(codes(grid), QStringList({"1", "2", "3", ""}));
}

}  // namespace
}  // namespace tw

#include "codetable/clipboardtext.h"

#include <gtest/gtest.h>

#include "codetable/codegridmodel.h"
#include "tests/grid/gridfill.h"

namespace tw {
namespace {

using test::fillRows;
using test::rowTexts;
using test::snapshot;

class Clipboard : public ::testing::Test {
 protected:
  Clipboard() {
    grid.setGridRowCount(12);
    grid.setTitles(codeGridTitles());
    fillRows(grid, 1,
             {{"1", "Хліб", "12,50", "1", "1", "1", "0", "0", "4820000000001"},
              {"2", "Молоко \"Ферма\"", "30.00", "1", "", "2", "1.5", "0", ""},
              {"3", "Сир", "99", "2", "1", "1", "0", "0", "0"}});
  }
  CodeGridModel grid;
};

TEST_F(Clipboard, CopyJoinsCellsByTabsAndEndsEveryRowWithCrLf) {
  EXPECT_EQ(copyText(grid, {2, 1, 4, 2}), "12,50\t1\t1\r\n30.00\t1\t\r\n");
  EXPECT_EQ(copyText(grid, {1, 2, 1, 2}), "Молоко \"Ферма\"\r\n");
  EXPECT_EQ(copyText(grid, {0, 4, 1, 4}), "\t\r\n");
}

TEST_F(Clipboard, PastingACopyAtTheSameCellChangesNothing) {
  grid.setMark(3, 2, true);
  const GridRect rects[] = {{0, 1, 8, 3}, {2, 1, 4, 2}, {4, 2, 4, 2}, {0, 3, 8, 11}};
  for (const GridRect& rect : rects) {
    const auto before = snapshot(grid);
    pasteText(grid, rect.top, rect.left, copyText(grid, rect));
    EXPECT_EQ(snapshot(grid), before) << rect.left << "," << rect.top;
  }
}

TEST_F(Clipboard, TextWithoutACarriageReturnPastesNothing) {
  const auto before = snapshot(grid);
  for (const char* text : {"", "7", "7\t8\t9", "7\n8\n", "7\t8\n9\t10\n"}) {
    pasteText(grid, 1, 0, QString::fromUtf8(text));
    EXPECT_EQ(snapshot(grid), before) << text;
  }
}

TEST_F(Clipboard, LinesEndAtCarriageReturns) {
  struct Case {
    const char* name;
    const char* text;
    QList<QStringList> rows;  // columns 0 and 1 of rows 5.. afterwards
  } cases[] = {
      {"crlf", "a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}, {"", ""}}},
      {"cr alone", "a\tb\rc\td\r", {{"a", "b"}, {"c", "d"}, {"", ""}}},
      {"text after the last cr is dropped", "a\tb\r\nc\td", {{"a", "b"}, {"", ""}}},
      {"a lf not after a cr stays in the field", "a\nb\tc\r\n", {{"a\nb", "c"}, {"", ""}}},
      {"an empty line", "a\r\n\r\nb\r\n", {{"a", ""}, {"", ""}, {"b", ""}}},
      {"only the lf right after a cr is skipped", "a\r\n\nb\r\n", {{"a", ""}, {"\nb", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodeGridModel fresh;
    fresh.setGridRowCount(12);
    pasteText(fresh, 5, 0, QString::fromUtf8(c.text));
    for (int k = 0; k < c.rows.size(); ++k) EXPECT_EQ(rowTexts(fresh, 5 + k).mid(0, 2), c.rows[k]);
  }
}

TEST_F(Clipboard, AnEmptyFieldEmptiesItsCell) {
  pasteText(grid, 1, 1, "\tX\t\r\n");
  EXPECT_EQ(rowTexts(grid, 1).mid(0, 5), QStringList({"1", "", "X", "", "1"}));
}

TEST_F(Clipboard, FieldsAndLinesOutsideTheGridAreDropped) {
  pasteText(grid, 10, 7, "a\tb\tc\td\r\ne\tf\tg\r\nh\r\n");
  EXPECT_EQ(grid.gridRowCount(), 12);
  EXPECT_EQ(grid.gridColumnCount(), 9);
  EXPECT_EQ(rowTexts(grid, 10).mid(6), QStringList({"", "a", "b"}));
  EXPECT_EQ(rowTexts(grid, 11).mid(6), QStringList({"", "e", "f"}));
  EXPECT_EQ(rowTexts(grid, 9), QStringList(9, QString()));
  EXPECT_EQ(rowTexts(grid, 0), codeGridTitles());
}

TEST_F(Clipboard, PasteKeepsMarksPendingEditAndEditingMode) {
  grid.setMark(1, 1, true);
  grid.setPendingEdit(4, 4);
  grid.setEditingMode(true);
  pasteText(grid, 1, 0, "9\tНовий\t1\r\n8\tІнший\t2\r\n");
  EXPECT_EQ(rowTexts(grid, 1).mid(0, 3), QStringList({"9", "Новий", "1"}));
  EXPECT_TRUE(grid.mark(1, 1));
  EXPECT_FALSE(grid.mark(1, 2));
  EXPECT_FALSE(grid.mark(0, 1));
  EXPECT_EQ(grid.EditCol(), 4);
  EXPECT_EQ(grid.EditRow(), 4);
  EXPECT_TRUE(grid.editingMode());
}

TEST(ClipboardPaste, AColumnOfLinesFillsConsecutiveRowsFromTheSelection) {
  // Large pastes take the model's bulk path; both must place the same cells.
  for (int lines : {3, 500}) {
    SCOPED_TRACE(lines);
    CodeGridModel grid;
    grid.setMark(0, 300, true);
    QString text;
    for (int k = 0; k < lines; ++k) text += QString::number(1000 + k) + "\r\n";
    pasteText(grid, 300, 0, text);
    EXPECT_EQ(grid.cell(0, 299), "");
    for (int k = 0; k < lines; ++k) ASSERT_EQ(grid.cell(0, 300 + k), QString::number(1000 + k));
    EXPECT_EQ(grid.cell(0, 300 + lines), "");
    EXPECT_EQ(grid.cell(1, 300), "");
    EXPECT_TRUE(grid.mark(0, 300));
    EXPECT_EQ(grid.gridRowCount(), 10000);
  }
}

}  // namespace
}  // namespace tw

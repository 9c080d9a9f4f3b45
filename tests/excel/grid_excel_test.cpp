#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "codetable/codegridmodel.h"
#include "codetable/excel/gridexcel.h"
#include "codetable/excel/workbookread.h"
#include "core/error.h"
#include "tests/excel/workbook_maker.h"
#include "tests/grid/gridfill.h"

namespace tw {
namespace {

using test::fillRows;
using test::rowTexts;
using test::snapshot;

class GridExcel : public ::testing::Test {
 protected:
  GridExcel() { grid.setTitles(codeGridTitles()); }
  QString path(const QString& name) const { return dir_.filePath(name); }
  CodeGridModel grid;
  QTemporaryDir dir_;
};

const QList<QStringList> kTable = {
    {"1", "Сок \"Добрый\" 0,5л", "12.50", "1", "2", "1", "0", "0", "4820000000001234567"},
    {"2", "", "0.10", "", "", "", "", "", ""},
    {"", "", "", "", "", "", "", "", ""},
    {"007", " blanks around ", "1e5", "=1+1", "'quote", "&<>", "_x0041_", "a\nb", " "},
    {"8", "a\x01b", "_x00", "_x0041", "__x0041__", "", "", "", "\t"},
};

TEST_F(GridExcel, SaveAndLoadGiveBackEveryTextAsItStood) {
  for (int i = 0; i < kTable.size(); ++i)
    for (int c = 0; c < kTable[i].size(); ++c) grid.setCell(c, i + 1, kTable[i][c]);
  ASSERT_TRUE(SaveGridToExcel(grid, "ПН4001234567", path("codes.xlsx")));
  EXPECT_EQ(readFirstWorksheet(path("codes.xlsx")).name, "ПН4001234567");

  CodeGridModel loaded;
  fillRows(loaded, 1, {{"99", "old"}, {"98"}, {"97"}, {"96"}, {"95"}, {"94", "gone"}});
  loaded.setMark(1, 1, true);  // inside the loaded table: kept
  loaded.setMark(1, 6, true);  // below it: goes with its row
  ASSERT_TRUE(LoadGridFromExcel(loaded, path("codes.xlsx")));
  EXPECT_EQ(loaded.gridRowCount(), 6);
  EXPECT_EQ(loaded.gridColumnCount(), 9);
  for (int i = 0; i < kTable.size(); ++i) EXPECT_EQ(rowTexts(loaded, i + 1), kTable[i]) << i;
  EXPECT_TRUE(loaded.mark(1, 1));
  loaded.setGridRowCount(7);
  EXPECT_FALSE(loaded.mark(1, 6));
  EXPECT_EQ(loaded.cell(0, 6), "");
}

TEST_F(GridExcel, TheSheetHoldsTheTitlesAndEveryRowOfTheGrid) {
  grid.setGridRowCount(15000);
  fillRows(grid, 1, {{"5", "five"}});
  grid.setCell(8, 14999, "4820000000001");
  ASSERT_TRUE(SaveGridToExcel(grid, "RRO", path("full.xlsx")));
  const SheetTable sheet = readFirstWorksheet(path("full.xlsx"));
  EXPECT_EQ(sheet.name, "RRO");
  EXPECT_EQ(sheet.lastRow, 15000);
  EXPECT_EQ(sheet.lastColumn, 9);
  ASSERT_EQ(sheet.cells.size(), 12u);
  EXPECT_EQ(sheet.cells[0].text, "код");
  EXPECT_EQ(sheet.cells[8].text, "штрих код");
  EXPECT_EQ(sheet.cells[11].row, 15000);
}

TEST_F(GridExcel, ASheetOfTwelveColumnsGivesTwelveUntitledBeyondNine) {
  QVariantList titles, codes;
  for (int c = 1; c <= 12; ++c) {
    titles << QStringLiteral("t%1").arg(c);
    codes << QStringLiteral("v%1").arg(c);
  }
  test::makeWorkbook(path("wide.xlsx"), {{"Wide", {titles, codes}, {}}});
  ASSERT_TRUE(LoadGridFromExcel(grid, path("wide.xlsx")));
  EXPECT_EQ(grid.gridColumnCount(), 12);
  EXPECT_EQ(grid.cell(8, 0), "штрих код");
  EXPECT_EQ(grid.cell(9, 0), "");
  EXPECT_EQ(grid.cell(11, 1), "v12");
}

TEST_F(GridExcel, ASheetWithoutRowsBelowItsTitlesFailsAndLeavesTheGrid) {
  fillRows(grid, 1, {{"1", "keep"}});
  const auto before = snapshot(grid);
  ASSERT_TRUE(SaveGridToExcel(CodeGridModel(), "RRO", path("empty.xlsx")));
  CodeGridModel titled;
  titled.setTitles(codeGridTitles());
  ASSERT_TRUE(SaveGridToExcel(titled, "RRO", path("titles.xlsx")));
  QFile text(path("text.xlsx"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a workbook");
  text.close();
  for (const char* name : {"empty.xlsx", "titles.xlsx", "text.xlsx", "missing.xlsx"}) {
    EXPECT_THROW(LoadGridFromExcel(grid, path(QString::fromLatin1(name))), Error) << name;
    EXPECT_TRUE(snapshot(grid) == before) << name;
  }
}

TEST_F(GridExcel, ASheetNameOrGridTheWorkbookRefusesIsRaisedAndWritesNothing) {
  for (const char* name : {"", "a/b", "a\\b", "[1]", "a:b", "a*", "a?", "'RRO", "RRO'", "History",
                           "01234567890123456789012345678901"}) {
    EXPECT_THROW(SaveGridToExcel(grid, QString::fromLatin1(name), path("refused.xlsx")), Error)
        << name;
  }
  EXPECT_TRUE(SaveGridToExcel(grid, "012345678901234567890123456789Я", path("long.xlsx")));
  CodeGridModel wide;
  wide.setGridColumnCount(27);
  EXPECT_THROW(SaveGridToExcel(wide, "RRO", path("refused.xlsx")), Error);
  EXPECT_FALSE(QFile::exists(path("refused.xlsx")));
}

TEST_F(GridExcel, AFileThatCannotBeWrittenGivesFalse) {
  EXPECT_FALSE(SaveGridToExcel(grid, "RRO", path("no such folder/codes.xlsx")));
  QFile blocker(path("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(SaveGridToExcel(grid, "RRO", path("file/codes.xlsx")));
}

TEST_F(GridExcel, SavingOverAnEarlierWorkbookReplacesIt) {
  fillRows(grid, 1, {{"1", "first"}, {"2", "first"}});
  ASSERT_TRUE(SaveGridToExcel(grid, "RRO", path("codes.xlsx")));
  grid.clearRows();
  fillRows(grid, 1, {{"3", "second"}});
  ASSERT_TRUE(SaveGridToExcel(grid, "RRO", path("codes.xlsx")));
  ASSERT_TRUE(LoadGridFromExcel(grid, path("codes.xlsx")));
  EXPECT_EQ(grid.gridRowCount(), 2);
  EXPECT_EQ(grid.cell(1, 1), "second");
}

}  // namespace
}  // namespace tw

#include "codetable/codegridmodel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "codetable/clipboardtext.h"
#include "codetable/codesort.h"
#include "tests/grid/gridfill.h"

namespace tw {
namespace {

using test::fillRows;
using test::rowTexts;

// Collects what QAbstractItemModelTester reports.
class ModelTestMessages {
 public:
  ModelTestMessages() {
    messages().clear();
    previous_ = qInstallMessageHandler(&ModelTestMessages::handle);
  }
  ~ModelTestMessages() { qInstallMessageHandler(previous_); }
  static QStringList& messages() {
    static QStringList list;
    return list;
  }

 private:
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtDebugMsg &&
        QByteArray(context.category ? context.category : "").startsWith("qt.modeltest")) {
      messages() << text;
    }
  }
  QtMessageHandler previous_;
};

TEST(CodeGridModel, StartsWithNineColumnsAndTenThousandRows) {
  CodeGridModel grid;
  EXPECT_EQ(grid.gridRowCount(), 10000);
  EXPECT_EQ(grid.gridColumnCount(), 9);
  EXPECT_EQ(grid.rowCount(), 9999);
  EXPECT_EQ(grid.columnCount(), 9);
  EXPECT_EQ(grid.EditCol(), -1);
  EXPECT_EQ(grid.EditRow(), -1);
  EXPECT_FALSE(grid.hasPendingEdit());
  EXPECT_FALSE(grid.editingMode());
  EXPECT_EQ(grid.codeTableEnd(), 1);
  EXPECT_EQ(codeGridTitles(), QStringList({"код", "название", "цена", "отдел", "группа", "налог",
                                           "кол-во", "признак", "штрих код"}));
}

TEST(CodeGridModel, ViewsSeeGridRowsFromOneAndTheTitlesAsHeader) {
  CodeGridModel grid;
  grid.setTitles(codeGridTitles());
  QSignalSpy changed(&grid, &CodeGridModel::dataChanged);
  grid.setCell(2, 5, "12.50");
  grid.setMark(3, 5, true);

  EXPECT_EQ(grid.data(grid.index(4, 2)).toString(), "12.50");
  EXPECT_TRUE(grid.data(grid.index(4, 3), CodeGridModel::MarkRole).toBool());
  EXPECT_FALSE(grid.data(grid.index(4, 2), CodeGridModel::MarkRole).toBool());
  EXPECT_EQ(grid.headerData(1, Qt::Horizontal).toString(), "название");
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[0][0].toModelIndex(), grid.index(4, 2));
  EXPECT_EQ(changed[1][0].toModelIndex(), grid.index(4, 3));

  EXPECT_TRUE(grid.setData(grid.index(0, 1), "Хліб"));
  EXPECT_EQ(grid.cell(1, 1), "Хліб");
  // Writing the same text again tells nobody.
  changed.clear();
  grid.setCell(1, 1, "Хліб");
  EXPECT_EQ(changed.count(), 0);
}

TEST(CodeGridModel, CellsOutsideTheGridReadEmptyAndIgnoreWrites) {
  CodeGridModel grid;
  grid.setGridRowCount(3);
  for (GridCell c : {GridCell{9, 1}, GridCell{0, 3}, GridCell{-1, 1}, GridCell{0, -1}}) {
    grid.setCell(c.col, c.row, "x");
    grid.setMark(c.col, c.row, true);
    EXPECT_EQ(grid.cell(c.col, c.row), "");
    EXPECT_FALSE(grid.mark(c.col, c.row));
  }
}

TEST(CodeGridModel, RowCountDropsAndAddsEmptyRows) {
  CodeGridModel grid;
  grid.setTitles(codeGridTitles());
  fillRows(grid, 4, {{"4", "four"}, {"5", "five"}, {"6", "six"}});
  grid.setMark(1, 5, true);
  grid.setMark(1, 6, true);

  grid.setGridRowCount(6);
  EXPECT_EQ(grid.rowCount(), 5);
  grid.setGridRowCount(15000);
  EXPECT_EQ(rowTexts(grid, 4).mid(0, 2), QStringList({"4", "four"}));
  EXPECT_EQ(rowTexts(grid, 5).mid(0, 2), QStringList({"5", "five"}));
  EXPECT_TRUE(grid.mark(1, 5));
  EXPECT_EQ(rowTexts(grid, 6), QStringList(9, QString()));
  EXPECT_FALSE(grid.mark(1, 6));
  EXPECT_EQ(rowTexts(grid, 0), codeGridTitles());

  grid.setGridRowCount(0);  // the title row stays
  EXPECT_EQ(grid.gridRowCount(), 1);
  EXPECT_EQ(rowTexts(grid, 0), codeGridTitles());
}

TEST(CodeGridModel, ColumnCountKeepsTheColumnsThatStay) {
  CodeGridModel grid;
  grid.setGridRowCount(4);
  grid.setTitles(codeGridTitles());
  fillRows(grid, 1, {{"1", "a", "2", "3", "4", "5", "6", "7", "8"}});
  grid.setMark(8, 1, true);
  grid.setMark(2, 2, true);

  grid.setGridColumnCount(12);
  EXPECT_EQ(grid.columnCount(), 12);
  EXPECT_EQ(rowTexts(grid, 1),
            QStringList({"1", "a", "2", "3", "4", "5", "6", "7", "8", "", "", ""}));
  EXPECT_EQ(grid.headerData(8, Qt::Horizontal).toString(), "штрих код");
  EXPECT_EQ(grid.headerData(11, Qt::Horizontal).toString(), "");
  EXPECT_TRUE(grid.mark(8, 1));
  EXPECT_TRUE(grid.mark(2, 2));
  EXPECT_FALSE(grid.mark(9, 1));

  grid.setGridColumnCount(3);
  grid.setGridColumnCount(9);
  EXPECT_EQ(rowTexts(grid, 1), QStringList({"1", "a", "2", "", "", "", "", "", ""}));
  EXPECT_FALSE(grid.mark(8, 1));
  EXPECT_TRUE(grid.mark(2, 2));
}

TEST(CodeGridModel, TheCodeTableEndsAtTheFirstEmptyCode) {
  struct Case {
    const char* name;
    QStringList codes;  // rows 1.. of a grid of 6 rows
    int end;
  } cases[] = {
      {"empty grid", {}, 1},
      {"three codes", {"1", "2", "3"}, 4},
      {"a blank is a code", {"1", " ", "3"}, 4},
      {"a gap ends the table", {"1", "", "3", "4"}, 2},
      {"every row has a code", {"1", "2", "3", "4", "5"}, 6},
  };
  for (const Case& c : cases) {
    CodeGridModel grid;
    grid.setGridRowCount(6);
    for (int k = 0; k < c.codes.size(); ++k) grid.setCell(0, k + 1, c.codes[k]);
    grid.setCell(1, 1, "names do not count");
    EXPECT_EQ(grid.codeTableEnd(), c.end) << c.name;
  }
}

TEST(CodeGridModel, ClearEmptiesEveryRowButTheTitles) {
  CodeGridModel grid;
  grid.setGridRowCount(15000);
  grid.setTitles(codeGridTitles());
  fillRows(grid, 1, {{"1", "a"}, {"2", "b"}});
  grid.setCell(8, 14999, "last");
  grid.setMark(1, 2, true);
  grid.setMark(8, 14999, true);
  grid.setPendingEdit(1, 2);
  grid.setEditingMode(true);

  grid.clearRows();

  EXPECT_EQ(grid.gridRowCount(), 15000);
  EXPECT_EQ(rowTexts(grid, 0), codeGridTitles());
  EXPECT_EQ(rowTexts(grid, 1), QStringList(9, QString()));
  EXPECT_EQ(grid.cell(8, 14999), "");
  EXPECT_FALSE(grid.mark(1, 2));
  EXPECT_FALSE(grid.mark(8, 14999));
  EXPECT_EQ(grid.EditCol(), 1);
  EXPECT_EQ(grid.EditRow(), 2);
  EXPECT_TRUE(grid.editingMode());
}

TEST(CodeGridModel, EditingModeSignalsEachChange) {
  CodeGridModel grid;
  QSignalSpy spy(&grid, &CodeGridModel::editingModeChanged);
  grid.setEditingMode(true);
  grid.setEditingMode(true);
  grid.setEditingMode(false);
  ASSERT_EQ(spy.count(), 2);
  EXPECT_TRUE(spy[0][0].toBool());
  EXPECT_FALSE(spy[1][0].toBool());
}

TEST(CodeGridModel, PassesTheModelTesterThroughEveryOperation) {
  ModelTestMessages messages;
  CodeGridModel grid;
  grid.setGridRowCount(40);
  QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Warning);

  grid.setTitles(codeGridTitles());
  fillRows(grid, 1, {{"3", "c"}, {"1", "a"}, {"2", "b"}});
  grid.setMark(1, 2, true);
  grid.setData(grid.index(5, 1), "via setData");
  pasteText(grid, 10, 0, "7\tx\r\n8\ty\r\n");
  QString many;
  for (int k = 0; k < 100; ++k) many += "9\tz\r\n";
  pasteText(grid, 1, 7, many);
  grid.setGridColumnCount(12);
  grid.setGridColumnCount(9);
  grid.setGridRowCount(60);
  grid.setGridRowCount(30);
  sortCodeTable(grid);
  grid.clearRow(1);
  grid.clearRows();
  grid.setGridRowCount(1);
  grid.setGridRowCount(20);

  EXPECT_TRUE(ModelTestMessages::messages().isEmpty())
      << ModelTestMessages::messages().join('\n').toStdString();
}

}  // namespace
}  // namespace tw

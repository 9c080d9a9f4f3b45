#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTabWidget>

#include "app/grid/codegridview.h"
#include "codetable/codegridmodel.h"
#include "tests/app/app_fixture.h"

namespace tw::test {
namespace {

TEST(CodeGridWiring, StartUpWritesTheTitlesAndWidensTheNameColumn) {
  AppFixture app;
  TForm1& f = app.form1();
  QStringList titles;
  for (int c = 0; c < 9; ++c) titles << f.codeGrid->cell(c, 0);
  EXPECT_EQ(titles, QStringList({"код", "название", "цена", "отдел", "группа", "налог", "кол-во",
                                 "признак", "штрих код"}));
  EXPECT_EQ(f.StringGrid1->columnWidth(1), 300);
  EXPECT_EQ(f.StringGrid1->columnWidth(0), 101);
  EXPECT_EQ(f.codeGrid->gridRowCount(), 10000);
  EXPECT_FALSE(f.codeGrid->editingMode());
}

TEST(CodeGridWiring, EditMenuActsOnTheGridFromAnotherPage) {
  AppFixture app;
  TForm1& f = app.form1();
  f.codeGrid->setCell(0, 1, "7");
  f.codeGrid->setCell(1, 1, "Хлеб");
  f.StringGrid1->setCurrentCell({0, 1});
  f.pgc1->setCurrentIndex(2);
  f.N7->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "7\r\n");
  f.N9->trigger();
  EXPECT_EQ(f.codeGrid->cell(1, 1), "");
  EXPECT_EQ(f.codeGrid->cell(0, 0), "код");
}

TEST(CodeGridWiring, SortShowsItsBox) {
  AppFixture app;
  TForm1& f = app.form1();
  f.codeGrid->setCell(0, 1, "10");
  f.codeGrid->setCell(0, 2, "9");
  f.Button7->click();
  EXPECT_EQ(f.codeGrid->cell(0, 1), "9");
  EXPECT_EQ(f.codeGrid->gridRowCount(), 4);
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_EQ(app.dialogs.messages[0].text, "завершено");
  EXPECT_EQ(app.dialogs.messages[0].title, "РРО «ТІЛВАЙЗ»");
}

TEST(CodeGridWiring, ClicksSwitchTheEditingMode) {
  AppFixture app;
  TForm1& f = app.form1();
  f.StringGrid1Click();
  EXPECT_TRUE(f.codeGrid->editingMode());
  f.pnl2Click();
  EXPECT_FALSE(f.codeGrid->editingMode());
  f.StringGrid1Click();
  f.FormClick();
  EXPECT_FALSE(f.codeGrid->editingMode());
}

}  // namespace
}  // namespace tw::test

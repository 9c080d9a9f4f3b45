#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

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

// Mouse events go to the window as the platform would send them, so the window itself finds the
// control under the pointer.
class WindowMouse : public ::testing::Test {
 protected:
  WindowMouse() {
    f.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
  }

  // Presses and releases a button at a point of a widget of the main window.
  void click(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(f.windowHandle(), button, {}, widget->mapTo(&f, at));
  }
  // The same on a popup menu's item.
  static void choose(QMenu* menu, QAction* item) {
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                      menu->actionGeometry(item).center());
  }
  // A point of the widget's own surface, where none of its controls stands.
  static QPoint bare(const QWidget* widget) {
    for (int y = widget->height() - 2; y > 0; y -= 2)
      for (int x = 2; x < widget->width(); x += 2)
        if (!widget->childAt(x, y)) return {x, y};
    ADD_FAILURE() << "no bare surface on " << widget->objectName().toStdString();
    return {};
  }
  QPoint cell(int col, int row) const {
    return f.StringGrid1->visualRect(f.StringGrid1->model()->index(row - 1, col)).center();
  }

  AppFixture app;
  TForm1& f = app.form1();
};

TEST_F(WindowMouse, ClicksIntoTheGridSwitchEditingOnAndOnTheSurfacesOff) {
  QWidget* grid = f.StringGrid1->viewport();
  struct Case {
    const char* where;
    QWidget* widget;
    QPoint at;
    bool editing;
  } cases[] = {
      {"the grid", grid, cell(0, 1), true},
      {"the page's panel", f.pnl2, bare(f.pnl2), false},
      {"the grid again", grid, cell(1, 2), true},
      {"a label on the panel", f.Label2, QPoint(2, 2), true},
      {"the top panel", f.Panel2, bare(f.Panel2), true},
      {"the window's surface", f.centralWidget(), bare(f.centralWidget()), false},
  };
  for (const Case& k : cases) {
    click(k.widget, k.at);
    EXPECT_EQ(f.codeGrid->editingMode(), k.editing) << k.where;
  }
}

TEST_F(WindowMouse, TheGridsPopupCopiesPastesAndClearsThroughItsItems) {
  f.codeGrid->setCell(0, 1, "7");
  f.codeGrid->setCell(1, 1, "Хлеб");
  click(f.StringGrid1->viewport(), cell(0, 1));  // selects the cell (and switches editing on)

  const QPoint at = cell(1, 1);
  click(f.StringGrid1->viewport(), at, Qt::RightButton);
  ASSERT_TRUE(f.PopupMenu1->isVisible());
  EXPECT_EQ(f.PopupMenu1->pos(), f.StringGrid1->viewport()->mapToGlobal(at)) << "at the pointer";
  EXPECT_EQ(f.StringGrid1->currentCell(), GridCell({0, 1})) << "the right button selects nothing";
  choose(f.PopupMenu1, f.N10);
  EXPECT_EQ(QApplication::clipboard()->text(), "7\r\n");

  QApplication::clipboard()->setText("12\tСок\r\n");
  click(f.StringGrid1->viewport(), at, Qt::RightButton);
  choose(f.PopupMenu1, f.N11);
  EXPECT_EQ(f.codeGrid->cell(0, 1), "12");
  EXPECT_EQ(f.codeGrid->cell(1, 1), "Сок");

  click(f.StringGrid1->viewport(), at, Qt::RightButton);
  choose(f.PopupMenu1, f.N12);
  EXPECT_EQ(f.codeGrid->cell(0, 1), "");
  EXPECT_EQ(f.codeGrid->cell(0, 0), "код");
}

TEST_F(WindowMouse, TheEditMenusPasteReachesTheGridFromAnotherPage) {
  click(f.StringGrid1->viewport(), cell(0, 3));
  f.pgc1->setCurrentIndex(2);
  QApplication::clipboard()->setText("5\tМолоко\r\n6\tЧай\r\n");
  QMenuBar* bar = f.menuBar();
  click(bar, bar->actionGeometry(f.N3->menuAction()).center());
  choose(f.N3, f.N8);
  EXPECT_EQ(f.codeGrid->cell(0, 3), "5");
  EXPECT_EQ(f.codeGrid->cell(1, 4), "Чай");
  EXPECT_TRUE(f.codeGrid->editingMode()) << "a menu leaves the mode as it is";
}

}  // namespace
}  // namespace tw::test

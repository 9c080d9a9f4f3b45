#include "app/grid/codegridview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "codetable/codegridmodel.h"
#include "codetable/keyrule.h"
#include "tests/grid/gridfill.h"

namespace tw {
namespace {

using test::fillRows;

// The grid as the main window wires it: the key hook runs the key rule, the edit-text hook
// records the pending edit, a click switches the editing mode on.
class GridView : public ::testing::Test {
 protected:
  GridView() {
    grid.setGridRowCount(30);
    grid.setTitles(codeGridTitles());
    view = new CodeGridView(&window);
    view->setGridModel(&grid);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    layout->addWidget(next = new QLineEdit(&window));
    view->setKeyPressHook([this](QChar key) {
      typed += key;
      return view->runKeyRule(key);
    });
    view->setEditTextHook([this](int col, int row, const QString& text) {
      writeBacks << QStringLiteral("%1,%2:%3").arg(col).arg(row).arg(text);
      grid.setPendingEdit(col, row);
    });
    QObject::connect(view, &CodeGridView::gridClicked, &grid,
                     [this] { grid.setEditingMode(true); });
    window.resize(900, 700);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QPoint centre(GridCell cell) const {
    return view->visualRect(grid.index(cell.row - 1, cell.col)).center();
  }
  void click(GridCell cell, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, centre(cell));
  }
  QLineEdit* editor() const {
    for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>()) {
      if (e->isVisible()) return e;
    }
    return nullptr;
  }
  // QTest::keyClicks takes Latin-1 only.
  static void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  QImage picture() const { return view->viewport()->grab().toImage(); }
  QColor pixel(const QImage& image, QPoint at) const {
    return image.pixelColor(at * image.devicePixelRatio());
  }

  QWidget window;
  CodeGridModel grid;
  CodeGridView* view = nullptr;
  QLineEdit* next = nullptr;
  QString typed;
  QStringList writeBacks;
};

TEST_F(GridView, HasItsColumnWidthsRowHeightAndTitleRow) {
  const int widths[] = {101, 64, 64, 64, 46, 64, 64, 64, 143};
  for (int col = 0; col < 9; ++col) EXPECT_EQ(view->columnWidth(col), widths[col]) << col;
  EXPECT_EQ(view->rowHeight(0), 24);
  EXPECT_EQ(view->model()->rowCount(), 29);
  EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "код");
  EXPECT_TRUE(view->horizontalHeader()->isVisible());
  EXPECT_FALSE(view->verticalHeader()->isVisible());
  EXPECT_TRUE(view->showGrid());
  // Column widths survive the resets of bulk operations.
  grid.clearRows();
  grid.setGridRowCount(15000);
  EXPECT_EQ(view->columnWidth(0), 101);
  EXPECT_EQ(view->columnWidth(8), 143);
}

TEST_F(GridView, TypingIntoTheEditorRecordsThePendingEditAndEnterMarksIt) {
  grid.setEditingMode(true);
  click({0, 3});
  QLineEdit* e = editor();
  ASSERT_NE(e, nullptr);

  QTest::keyClicks(e, "1a2");
  EXPECT_EQ(typed, "1a2");
  EXPECT_EQ(grid.cell(0, 3), "12");
  EXPECT_EQ(writeBacks, QStringList({"0,3:1", "0,3:12"}));
  EXPECT_EQ(grid.EditCol(), 0);
  EXPECT_EQ(grid.EditRow(), 3);
  EXPECT_FALSE(grid.mark(0, 3));

  // Write-backs leave the caret where the user typed.
  QTest::keyClick(e, Qt::Key_Home);
  QTest::keyClicks(e, "34");
  EXPECT_EQ(grid.cell(0, 3), "3412");

  QTest::keyClick(e, Qt::Key_Return);
  EXPECT_TRUE(grid.mark(0, 3));
  EXPECT_EQ(view->currentCell(), (GridCell{1, 3}));
  EXPECT_EQ(grid.cell(0, 3), "3412");
}

TEST_F(GridView, ADroppedCharacterNeverReachesTheCell) {
  grid.setCell(0, 2, "5");
  grid.setEditingMode(true);
  view->setCurrentCell({0, 2});
  view->setFocus();

  // Typed into the grid itself: dropped before any editor opens.
  QTest::keyClick(view, Qt::Key_Minus);
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(grid.cell(0, 2), "5");
  EXPECT_TRUE(writeBacks.isEmpty());

  // A character that passes opens the editor and is filtered once only.
  grid.setCell(0, 2, "");
  typed.clear();
  QTest::keyClick(view, Qt::Key_7);
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(typed, "7");
  EXPECT_EQ(grid.cell(0, 2), "7");

  // In the editor; the name column takes what the code column refuses and refuses a colon.
  QTest::keyClicks(editor(), "x-,");
  EXPECT_EQ(grid.cell(0, 2), "7,");
  view->setCurrentCell({1, 2});
  QTest::keyClick(view, Qt::Key_A);
  ASSERT_NE(editor(), nullptr);
  typeText(editor(), "Ж\"-:");
  EXPECT_EQ(grid.cell(1, 2), "aЖ\"-");
}

TEST_F(GridView, EnterInTheGridMovesOnlyWithAPendingEdit) {
  grid.setEditingMode(true);
  view->setCurrentCell({8, 29});
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(view->currentCell(), (GridCell{8, 29}));

  grid.setPendingEdit(4, 7);
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_TRUE(grid.mark(4, 7));
  EXPECT_FALSE(grid.hasPendingEdit());
  EXPECT_EQ(view->currentCell(), (GridCell{1, 1}));
}

TEST_F(GridView, TabMarksThePendingEditAndLeavesTheGrid) {
  grid.setEditingMode(true);
  click({2, 4});
  ASSERT_NE(editor(), nullptr);
  QTest::keyClicks(editor(), "9");
  QTest::keyClick(editor(), Qt::Key_Tab);
  EXPECT_TRUE(grid.mark(2, 4));
  EXPECT_EQ(editor(), nullptr);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(view->currentCell(), (GridCell{2, 4}));
  EXPECT_EQ(grid.cell(2, 4), "9");
}

TEST_F(GridView, SwitchingTheModeOffClosesTheEditorWithAWriteBack) {
  grid.setEditingMode(true);
  click({3, 6});
  ASSERT_NE(editor(), nullptr);
  QTest::keyClicks(editor(), "4");
  writeBacks.clear();
  grid.setEditingMode(false);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(writeBacks, QStringList({"3,6:4"}));
  EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(GridView, ARangeSelectedWithTheModeOffStaysSelectedForCopy) {
  fillRows(grid, 1, {{"1", "a", "x"}, {"2", "b", "y"}, {"3", "c", "z"}});
  view->setCurrentCell({0, 1});
  QSignalSpy clicks(view, &CodeGridView::gridClicked);

  click({1, 2}, Qt::ShiftModifier);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_TRUE(grid.editingMode());
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(view->selectionRect(), (GridRect{0, 1, 1, 2}));

  view->copySelection();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "1\ta\r\n2\tb\r\n");
  view->setCurrentCell({1, 10});
  view->pasteAtSelection();
  EXPECT_EQ(grid.cell(1, 10), "1");
  EXPECT_EQ(grid.cell(2, 11), "b");

  // With the mode on a click selects the clicked cell alone and edits it.
  click({2, 3});
  EXPECT_EQ(view->selectionRect(), (GridRect{2, 3, 2, 3}));
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->text(), "z");
}

TEST_F(GridView, RightButtonReleaseAsksForThePopupAndSelectsNothing) {
  view->setCurrentCell({0, 1});
  QSignalSpy popup(view, &CodeGridView::rightButtonReleased);
  QSignalSpy clicks(view, &CodeGridView::gridClicked);
  const QPoint at = centre({2, 5});
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
  ASSERT_EQ(popup.count(), 1);
  EXPECT_EQ(popup[0][0].toPoint(), view->viewport()->mapToGlobal(at));
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(view->currentCell(), (GridCell{0, 1}));
  EXPECT_FALSE(grid.editingMode());
}

TEST_F(GridView, MarkedCellsArePaintedBlackOnLightYellow) {
  const QColor yellow(255, 255, 74);
  grid.setCell(1, 2, "MMMM");
  grid.setMark(1, 2, true);
  grid.setMark(3, 4, true);
  view->setCurrentCell({3, 4});  // selected and current: still yellow
  const QImage image = picture();

  const QRect marked = view->visualRect(grid.index(1, 1));
  EXPECT_EQ(pixel(image, marked.bottomRight() - QPoint(3, 3)), yellow);
  EXPECT_EQ(pixel(image, view->visualRect(grid.index(3, 3)).center()), yellow);
  EXPECT_NE(pixel(image, view->visualRect(grid.index(1, 2)).center()), yellow);

  // The text is black, and starts 2 pixels in from the cell's left edge.
  int dark = 0;
  for (int x = marked.left(); x < marked.right(); ++x) {
    for (int y = marked.top(); y < marked.bottom(); ++y) {
      const bool isDark = pixel(image, {x, y}).lightness() < 80;
      if (!isDark) continue;
      ++dark;
      EXPECT_GE(x, marked.left() + 2) << x << "," << y;
    }
  }
  EXPECT_GT(dark, 10);
}

}  // namespace
}  // namespace tw

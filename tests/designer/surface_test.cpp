// Selecting, moving and resizing with real mouse and key events on the design surface.
#include <gtest/gtest.h>

#include <QUndoStack>
#include <cmath>

#include "app/designer/designdocument.h"
#include "app/designer/designsurface.h"
#include "app/designer/selection.h"
#include "tests/designer/designer_fixture.h"

namespace tw::designer::test {
namespace {

class Surface : public DesignerTest {
 protected:
  void SetUp() override {
    open("layout.fr3");
    surface = window->surface();
    step = surface->gridStep();
  }
  bool onGrid(double v) const {
    const double n = v / step;
    return std::abs(n - std::round(n)) < 1e-6;
  }
  QStringList selected() const { return window->selection()->objects(); }

  DesignSurface* surface = nullptr;
  double step = 0;
};

TEST_F(Surface, DragMovesAnObjectByTheMouseWithoutTheGrid) {
  trigger("snap");
  ASSERT_FALSE(surface->snapToGrid());
  const QByteArray before = xml();
  drag(centreOf("Title"), centreOf("Title") + QPointF(30, 7));
  EXPECT_DOUBLE_EQ(number("Title", "Left"), 40);
  EXPECT_DOUBLE_EQ(number("Title", "Top"), 12);
  EXPECT_DOUBLE_EQ(number("Title", "Width"), 100);
  EXPECT_EQ(selected(), QStringList{"Title"});
  // One step, and its undo gives the very XML back.
  EXPECT_EQ(document()->undoStack()->count(), 1);
  const QByteArray after = xml();
  trigger("undo");
  EXPECT_EQ(xml(), before);
  trigger("redo");
  EXPECT_EQ(xml(), after);
}

TEST_F(Surface, DragLandsOnTheGridAtTheZoom) {
  surface->setZoom(2.0);
  drag(centreOf("Title"), centreOf("Title") + QPointF(61, 19));
  // 10 + 30.5 and 5 + 9.5 template pixels, each to the nearest grid line.
  EXPECT_TRUE(onGrid(number("Title", "Left"))) << number("Title", "Left");
  EXPECT_TRUE(onGrid(number("Title", "Top"))) << number("Title", "Top");
  EXPECT_NEAR(number("Title", "Left"), 40.5, step / 2);
  EXPECT_NEAR(number("Title", "Top"), 14.5, step / 2);
}

TEST_F(Surface, SelectedObjectsMoveTogetherAndKeepTheirDistance) {
  surface->setSnapToGrid(false);
  click(centreOf("Name"));
  click(centreOf("Sum"), Qt::ShiftModifier);
  ASSERT_EQ(selected(), (QStringList{"Name", "Sum"}));
  drag(centreOf("Sum"), centreOf("Sum") + QPointF(-20, 3));
  EXPECT_DOUBLE_EQ(number("Sum", "Left"), 180);
  EXPECT_DOUBLE_EQ(number("Name", "Left"), -20);
  EXPECT_DOUBLE_EQ(number("Name", "Top"), 3);
  EXPECT_EQ(document()->undoStack()->count(), 1);
}

TEST_F(Surface, DroppedIntoAnotherBandTheObjectMovesThere) {
  surface->setSnapToGrid(false);
  const QRectF footer = surface->bandArea("PageFooter1");
  const QPointF from = centreOf("Sum");
  drag(from, QPointF(from.x(), footer.center().y()));
  EXPECT_EQ(bandOf("Sum"), QStringLiteral("PageFooter1"));
  // Its place on the page is where it was dropped, now counted from the footer.
  EXPECT_NEAR(surface->objectRect("Sum").center().y(), footer.center().y(), 1e-6);
  EXPECT_DOUBLE_EQ(number("Sum", "Left"), 200);
  document()->undoStack()->undo();
  EXPECT_EQ(bandOf("Sum"), QStringLiteral("MasterData1"));
}

TEST_F(Surface, HandlesResizeFromTheirSide) {
  surface->setSnapToGrid(false);
  click(centreOf("Title"));
  const QRectF r = surface->objectRect("Title");
  struct Case {
    const char* what;
    QPointF handle;
    QPointF by;
    QRectF expected;  // Left, Top, Width, Height
  };
  const Case cases[] = {
      {"bottom-right", r.bottomRight(), {20, 10}, {10, 5, 120, 30}},
      {"top-left", r.topLeft(), {4, 3}, {14, 8, 96, 17}},
      {"right, past the left edge", QPointF(r.right(), r.center().y()), {-150, 40}, {10, 5, 0, 20}},
      {"bottom", QPointF(r.center().x(), r.bottom()), {50, 6}, {10, 5, 100, 26}},
  };
  for (const Case& c : cases) {
    drag(c.handle, c.handle + c.by);
    const QRectF got(number("Title", "Left"), number("Title", "Top"), number("Title", "Width"),
                     number("Title", "Height"));
    EXPECT_EQ(got, c.expected) << c.what;
    document()->undoStack()->undo();
  }
}

TEST_F(Surface, ResizeSnapsTheMovingEdge) {
  click(centreOf("Title"));
  const QPointF corner = surface->objectRect("Title").bottomRight();
  drag(corner, corner + QPointF(13, 2));
  EXPECT_DOUBLE_EQ(number("Title", "Left"), 10);  // the other edges stay
  EXPECT_TRUE(onGrid(number("Title", "Left") + number("Title", "Width")));
  EXPECT_TRUE(onGrid(number("Title", "Top") + number("Title", "Height")));
}

TEST_F(Surface, DraggingABandsLowerEdgeSetsItsHeight) {
  surface->setSnapToGrid(false);
  const QRectF area = surface->bandArea("MasterData1");
  const QRectF footerBefore = surface->bandArea("PageFooter1");
  const QPointF edge(area.right() - 5, area.bottom());
  drag(edge, edge + QPointF(0, 25));
  EXPECT_DOUBLE_EQ(number("MasterData1", "Height"), 55);
  EXPECT_EQ(window->selection()->band(), QStringLiteral("MasterData1"));
  // The bands below move down with it; no band can go below nothing.
  EXPECT_DOUBLE_EQ(surface->bandArea("PageFooter1").top(), footerBefore.top() + 25);
  const QPointF newEdge(area.right() - 5, surface->bandArea("MasterData1").bottom());
  drag(newEdge, newEdge + QPointF(0, -500));
  EXPECT_DOUBLE_EQ(number("MasterData1", "Height"), 0);
}

TEST_F(Surface, RubberBandSelectsWhatItTouches) {
  const QRectF name = surface->objectRect("Name");
  const QRectF sum = surface->objectRect("Sum");
  // From empty band space left of "Sum" to across both memos' lower halves.
  const QPointF from(sum.left() - 10, name.bottom() + 5);
  drag(from, QPointF(name.center().x(), name.center().y()));
  EXPECT_EQ(selected(), QStringList{"Name"});
  drag(QPointF(sum.right() + 10, sum.top() + 3), QPointF(name.left() + 5, name.bottom() + 5));
  EXPECT_EQ(selected().size(), 2);
  // Shift adds, and a click with Shift takes one away.
  click(centreOf("Title"), Qt::ShiftModifier);
  EXPECT_EQ(selected().size(), 3);
  click(centreOf("Name"), Qt::ShiftModifier);
  EXPECT_FALSE(selected().contains("Name"));
  // A plain click on empty band space picks the band.
  click(QPointF(sum.right() + 40, sum.center().y()));
  EXPECT_TRUE(selected().isEmpty());
  EXPECT_EQ(window->selection()->band(), QStringLiteral("MasterData1"));
}

TEST_F(Surface, ArrowKeysMoveAndShiftArrowsResizeInOneStepARun) {
  surface->setSnapToGrid(false);
  click(centreOf("Title"));
  const QByteArray before = xml();
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  key(Qt::Key_Down);
  EXPECT_DOUBLE_EQ(number("Title", "Left"), 12);
  EXPECT_DOUBLE_EQ(number("Title", "Top"), 6);
  key(Qt::Key_Left, Qt::ShiftModifier);
  key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(number("Title", "Width"), 99);
  EXPECT_DOUBLE_EQ(number("Title", "Height"), 21);
  EXPECT_EQ(document()->undoStack()->count(), 2);
  document()->undoStack()->undo();
  document()->undoStack()->undo();
  EXPECT_EQ(xml(), before);
  // With the grid on, a press moves one grid step.
  surface->setSnapToGrid(true);
  key(Qt::Key_Right);
  EXPECT_NEAR(number("Title", "Left"), 10 + step, 1e-9);
}

TEST_F(Surface, ToolsPlaceObjectsByClickOrDrag) {
  surface->setSnapToGrid(false);
  const QRectF title = surface->bandArea("ReportTitle1");
  trigger("memo");
  click(title.topLeft() + QPointF(300, 10));
  ASSERT_EQ(selected().size(), 1);
  const QString memo = selected().front();
  EXPECT_EQ(bandOf(memo), QStringLiteral("ReportTitle1"));
  EXPECT_DOUBLE_EQ(number(memo, "Left"), 300);
  EXPECT_DOUBLE_EQ(number(memo, "Top"), 10);
  EXPECT_NEAR(number(memo, "Width"), 94.49, 0.01);  // 25 mm
  EXPECT_EQ(surface->tool(), DesignSurface::Tool::Select);

  // A line dragged mostly across is horizontal.
  const QRectF data = surface->bandArea("MasterData1");
  trigger("line");
  drag(data.topLeft() + QPointF(100, 25), data.topLeft() + QPointF(400, 28));
  const QString line = selected().front();
  EXPECT_EQ(property(line, "Name"), line);
  EXPECT_EQ(findObject(design(), line).object.className(), QStringLiteral("TfrxLineView"));
  EXPECT_DOUBLE_EQ(number(line, "Width"), 300);
  EXPECT_DOUBLE_EQ(number(line, "Height"), 0);

  trigger("rectangle");
  drag(data.topLeft() + QPointF(500, 2), data.topLeft() + QPointF(450, 22));
  const QString shape = selected().front();
  EXPECT_EQ(QRectF(number(shape, "Left"), number(shape, "Top"), number(shape, "Width"),
                   number(shape, "Height")),
            QRectF(450, 2, 50, 20));
  EXPECT_EQ(document()->undoStack()->count(), 3);
}

}  // namespace
}  // namespace tw::designer::test

// Aligning, sizing, stacking, deleting, and cut, copy and paste of selected objects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUndoStack>

#include "app/designer/designdocument.h"
#include "app/designer/editoperations.h"
#include "app/designer/selection.h"
#include "tests/designer/designer_fixture.h"

namespace tw::designer::test {
namespace {

class Editing : public DesignerTest {
 protected:
  void SetUp() override { open("layout.fr3"); }
  void select(const QStringList& names) { window->selection()->setObjects(names); }
  QRectF pageRectOf(const QString& name) const { return pageRect(design(), name); }
};

TEST_F(Editing, AlignmentFollowsTheFirstSelectedAcrossBands) {
  struct Case {
    const char* action;
    std::function<double(const QRectF&)> measure;
  };
  const Case cases[] = {
      {"alignLeft", [](const QRectF& r) { return r.left(); }},
      {"alignRight", [](const QRectF& r) { return r.right(); }},
      {"alignTop", [](const QRectF& r) { return r.top(); }},
      {"alignBottom", [](const QRectF& r) { return r.bottom(); }},
      {"alignHCentre", [](const QRectF& r) { return r.center().x(); }},
      {"alignVCentre", [](const QRectF& r) { return r.center().y(); }},
  };
  for (const Case& c : cases) {
    select({"Sum", "Title", "Name"});
    const QRectF lead = pageRectOf("Sum");
    trigger(c.action);
    for (const char* other : {"Title", "Name"})
      EXPECT_NEAR(c.measure(pageRectOf(other)), c.measure(lead), 1e-6) << c.action << " " << other;
    EXPECT_EQ(pageRectOf("Sum"), lead) << c.action;
    // Objects stay in their bands and keep their size.
    EXPECT_EQ(bandOf("Title"), QStringLiteral("ReportTitle1")) << c.action;
    EXPECT_DOUBLE_EQ(number("Title", "Width"), 100) << c.action;
    document()->undoStack()->undo();
  }
}

TEST_F(Editing, SameSizeTakesTheFirstSelectedsSize) {
  const std::tuple<const char*, double, double> cases[] = {
      {"sameWidth", 60, 20}, {"sameHeight", 100, 20}, {"sameSize", 60, 20}};
  for (const auto& [action, width, height] : cases) {
    select({"Sum", "Title"});
    trigger(action);
    EXPECT_DOUBLE_EQ(number("Title", "Width"), width) << action;
    EXPECT_DOUBLE_EQ(number("Title", "Height"), height) << action;
    EXPECT_DOUBLE_EQ(number("Title", "Left"), 10) << action;
    document()->undoStack()->undo();
  }
}

TEST_F(Editing, StackingOrderIsTheBandsDrawingOrder) {
  const auto order = [this] {
    QStringList names;
    for (const auto& o : findBand(design(), "MasterData1").band.objects()) names << o.name();
    return names;
  };
  select({"Name"});
  trigger("bringToFront");
  EXPECT_EQ(order(), (QStringList{"Sum", "Name"}));
  trigger("sendToBack");
  EXPECT_EQ(order(), (QStringList{"Name", "Sum"}));
}

TEST_F(Editing, CutAndPasteMovesObjectsUnderTheirNames) {
  select({"Name", "Sum"});
  trigger("cut");
  EXPECT_TRUE(findObject(design(), "Name").isNull());
  window->selection()->selectBand(QStringLiteral("PageFooter1"));
  trigger("paste");
  EXPECT_EQ(window->selection()->objects(), (QStringList{"Name", "Sum"}));
  EXPECT_EQ(bandOf("Name"), QStringLiteral("PageFooter1"));
  EXPECT_EQ(property("Sum", "Text"), QStringLiteral("[frxDBDataset1.\"sum_pr\"]"));
  EXPECT_DOUBLE_EQ(number("Sum", "Left"), 200);
}

TEST_F(Editing, CopiesGetFreshNamesAndDoNotCoverTheOriginals) {
  select({"Title"});
  trigger("copy");
  trigger("paste");
  const QStringList pasted = window->selection()->objects();
  ASSERT_EQ(pasted.size(), 1);
  EXPECT_NE(pasted.front(), QStringLiteral("Title"));
  EXPECT_EQ(bandOf(pasted.front()), QStringLiteral("ReportTitle1"));
  EXPECT_EQ(property(pasted.front(), "Text"), QStringLiteral("Продажи"));
  EXPECT_NE(pageRectOf(pasted.front()), pageRectOf("Title"));
  // Pasted again: the third one covers neither.
  trigger("paste");
  const QString third = window->selection()->primary();
  EXPECT_NE(pageRectOf(third), pageRectOf(pasted.front()));
  EXPECT_NE(pageRectOf(third), pageRectOf("Title"));
}

TEST_F(Editing, PasteOfSomethingElseChangesNothing) {
  QApplication::clipboard()->setText(QStringLiteral("<TfrxMemoView Name=\"X\"/>"));
  auto* foreign = new QMimeData();
  foreign->setData(QLatin1String(kObjectsMimeType), "<html/>");
  const QByteArray before = xml();
  window->selection()->selectBand(QStringLiteral("PageFooter1"));
  trigger("paste");
  QApplication::clipboard()->setMimeData(foreign);
  trigger("paste");
  EXPECT_EQ(xml(), before);
  EXPECT_EQ(dialogs.messages.size(), 1);  // the second one is reported
}

TEST_F(Editing, DeleteTakesTheSelectedObjectsInOneStep) {
  select({"Title", "Sum"});
  trigger("delete");
  EXPECT_TRUE(findObject(design(), "Title").isNull());
  EXPECT_TRUE(findObject(design(), "Sum").isNull());
  EXPECT_FALSE(findObject(design(), "Name").isNull());
  EXPECT_TRUE(window->selection()->isEmpty());
  document()->undoStack()->undo();
  EXPECT_FALSE(findObject(design(), "Title").isNull());
  EXPECT_FALSE(findObject(design(), "Sum").isNull());
}

}  // namespace
}  // namespace tw::designer::test

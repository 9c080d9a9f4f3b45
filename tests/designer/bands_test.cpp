// Adding and deleting bands of every kind, and where a new band goes.
#include <gtest/gtest.h>

#include <QUndoStack>

#include "app/designer/bandorder.h"
#include "app/designer/designdocument.h"
#include "app/designer/designsurface.h"
#include "app/designer/selection.h"
#include "reports/template/kinds.h"
#include "tests/designer/designer_fixture.h"

namespace tw::designer::test {
namespace {

using reports::BandKind;

class Bands : public DesignerTest {
 protected:
  QStringList order() const {
    QStringList names;
    for (const auto& b : bandsInOrder(design().pages()[0])) names << b.name();
    return names;
  }
  QString addBand(BandKind kind) {
    const QString action = QStringLiteral("band_") + reports::bandClassName(kind);
    window->action(action)->trigger();
    return window->selection()->band();
  }
};

TEST_F(Bands, EveryKindCanBeAddedAndDeletedAndUndone) {
  open("layout.fr3");
  const BandKind kinds[] = {BandKind::ReportTitle, BandKind::ReportSummary, BandKind::PageHeader,
                            BandKind::PageFooter,  BandKind::ColumnHeader,  BandKind::ColumnFooter,
                            BandKind::Header,      BandKind::Footer,        BandKind::MasterData,
                            BandKind::DetailData,  BandKind::SubdetailData, BandKind::GroupHeader,
                            BandKind::GroupFooter, BandKind::Child};
  for (BandKind kind : kinds) {
    const QByteArray before = xml();
    const QString band = addBand(kind);
    ASSERT_FALSE(band.isEmpty()) << reports::bandClassName(kind).toStdString();
    const auto found = findBand(design(), band);
    EXPECT_EQ(found.band.kind(), kind);
    EXPECT_NEAR(found.band.number(u"Width"), 718.11, 0.01);
    EXPECT_GT(found.band.number(u"Height"), 0);
    // The new band has a strip of its own on the surface.
    EXPECT_GT(window->surface()->bandArea(band).height(), 0);

    trigger("delete");
    EXPECT_TRUE(findBand(design(), band).isNull());
    document()->undoStack()->undo();
    EXPECT_FALSE(findBand(design(), band).isNull());
    document()->undoStack()->undo();
    EXPECT_EQ(xml(), before) << reports::bandClassName(kind).toStdString();
  }
}

TEST_F(Bands, ANewBandTakesItsPlaceInTheLayoutOrder) {
  open("layout.fr3");
  const QString header = addBand(BandKind::Header);
  const QString footer = addBand(BandKind::Footer);
  const QString group = addBand(BandKind::GroupHeader);
  const QString groupFooter = addBand(BandKind::GroupFooter);
  const QString pageHeader = addBand(BandKind::PageHeader);
  const QString summary = addBand(BandKind::ReportSummary);
  EXPECT_EQ(order(), (QStringList{"ReportTitle1", pageHeader, group, header, "MasterData1", footer,
                                  groupFooter, summary, "PageFooter1"}));
  // The engine lays bands out by Top: the file says the same order.
  double top = -1;
  for (const QString& name : order()) {
    EXPECT_GT(number(name, "Top"), top) << name.toStdString();
    top = number(name, "Top");
  }
  // A detail band follows its master, a second group goes inside the first.
  const QString detail = addBand(BandKind::DetailData);
  const QString inner = addBand(BandKind::GroupHeader);
  const QStringList now = order();
  EXPECT_EQ(now.indexOf(detail), now.indexOf("MasterData1") + 1);
  EXPECT_EQ(now.indexOf(inner), now.indexOf(group) + 1);
}

TEST_F(Bands, AChildBandFollowsThePickedBandAndIsNamedByIt) {
  open("layout.fr3");
  window->selection()->selectBand(QStringLiteral("ReportTitle1"));
  const QString child = addBand(BandKind::Child);
  EXPECT_EQ(property("ReportTitle1", "Child"), child);
  EXPECT_EQ(order().indexOf(child), order().indexOf("ReportTitle1") + 1);
  // A second child hangs on the first.
  const QString grandchild = addBand(BandKind::Child);
  EXPECT_EQ(property(child, "Child"), grandchild);
  EXPECT_EQ(order().indexOf(grandchild), order().indexOf(child) + 1);
  // Deleting a child leaves no parent naming it.
  window->selection()->selectBand(grandchild);
  trigger("deleteBand");
  EXPECT_TRUE(property(child, "Child").isEmpty());
}

TEST_F(Bands, DeletingABandTakesItsObjects) {
  open("layout.fr3");
  window->selection()->selectBand(QStringLiteral("MasterData1"));
  trigger("delete");
  EXPECT_TRUE(findBand(design(), "MasterData1").isNull());
  EXPECT_TRUE(findObject(design(), "Name").isNull());
  EXPECT_TRUE(findObject(design(), "Sum").isNull());
  EXPECT_TRUE(window->selection()->isEmpty());
}

}  // namespace
}  // namespace tw::designer::test

// The data tree: the window's datasets and variables, dragged onto a band as bound memos.
#include "app/designer/datatree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUndoStack>

#include "app/designer/designdocument.h"
#include "app/designer/designsurface.h"
#include "app/designer/selection.h"
#include "app/designer/windowdatasets.h"
#include "tests/designer/designer_fixture.h"

namespace tw::designer::test {
namespace {

class Tree : public DesignerTest {
 protected:
  void SetUp() override { open("layout.fr3"); }
  // What the tree hands to a drag of a field.
  std::unique_ptr<QMimeData> dragOf(const QString& dataset, const QString& field) {
    DataTree* tree = window->dataTree();
    QTreeWidgetItem* item = tree->fieldItem(dataset, field);
    EXPECT_NE(item, nullptr);
    const QModelIndex parent = tree->model()->index(tree->indexOfTopLevelItem(item->parent()), 0);
    const QModelIndex index = tree->model()->index(item->parent()->indexOfChild(item), 0, parent);
    return std::unique_ptr<QMimeData>(tree->model()->mimeData({index}));
  }
  // A drag enters the surface, moves to a point and drops there.
  bool drop(const QMimeData* data, QPointF at) {
    QWidget* surface = window->surface();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &drop);
    return drop.isAccepted();
  }
};

TEST_F(Tree, ListsTheWindowsDatasetsAndThePeriodVariables) {
  DataTree* tree = window->dataTree();
  ASSERT_EQ(tree->topLevelItemCount(), 5);
  for (const WindowDataset& d : windowDatasets())
    for (const QString& f : d.fields)
      EXPECT_NE(tree->fieldItem(d.name, f), nullptr) << f.toStdString();
  EXPECT_EQ(windowUserDatasetFields(),
            (QStringList{"NmyDate1", "NmyDate2", "ZmyDate1", "ZmyDate2"}));
  EXPECT_EQ(findWindowDataset("frxDBDataset4")->fields.size(), 16);
}

TEST_F(Tree, AFieldDroppedOnABandIsAMemoBoundToIt) {
  const QByteArray before = xml();
  const auto data = dragOf("frxDBDataset2", "summa");
  EXPECT_EQ(data->text(), QStringLiteral("[frxDBDataset2.\"summa\"]"));
  const QRectF band = window->surface()->bandArea("MasterData1");
  ASSERT_TRUE(drop(data.get(), band.topLeft() + QPointF(400, 5)));
  const QString memo = window->selection()->primary();
  EXPECT_EQ(bandOf(memo), QStringLiteral("MasterData1"));
  EXPECT_EQ(property(memo, "DataField"), QStringLiteral("summa"));
  EXPECT_EQ(property(memo, "DataSetName"), QStringLiteral("frxDBDataset2"));
  EXPECT_EQ(property(memo, "Text"), QStringLiteral("[frxDBDataset2.\"summa\"]"));
  EXPECT_TRUE(design().datasetNames().contains(QStringLiteral("frxDBDataset2")));
  EXPECT_EQ(document()->undoStack()->count(), 1);
  document()->undoStack()->undo();
  EXPECT_EQ(xml(), before);

  // A period variable goes in the same way.
  ASSERT_TRUE(drop(dragOf("frxUserDataSet1", "ZmyDate1").get(),
                   window->surface()->bandArea("ReportTitle1").center()));
  EXPECT_EQ(property(window->selection()->primary(), "Text"),
            QStringLiteral("[frxUserDataSet1.\"ZmyDate1\"]"));
}

TEST_F(Tree, ADropBesideTheBandsMakesNothing) {
  const QByteArray before = xml();
  const QRectF band = window->surface()->bandArea("PageFooter1");
  EXPECT_FALSE(drop(dragOf("frxDBDataset1", "pr").get(), band.bottomLeft() + QPointF(20, 60)));
  EXPECT_EQ(xml(), before);
}

}  // namespace
}  // namespace tw::designer::test

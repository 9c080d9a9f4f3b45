// A report built from nothing in the designer prepares as it was drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPlainTextEdit>

#include "app/designer/datatree.h"
#include "app/designer/designsurface.h"
#include "app/designer/memotexteditor.h"
#include "app/designer/objectproperties.h"
#include "app/designer/propertypanel.h"
#include "app/designer/selection.h"
#include "app/designer/windowdatasets.h"
#include "reports/data/userdataset.h"
#include "tests/designer/designer_fixture.h"
#include "tests/reports/report_fixture.h"

namespace tw::designer::test {
namespace {

class NewReport : public DesignerTest {
 protected:
  QString addBand(const char* className) {
    trigger((std::string("band_") + className).c_str());
    return window->selection()->band();
  }
  // A memo drawn in a band, with its text typed into the panel.
  QString addMemo(const QString& band, QPointF at, const QString& text) {
    trigger("memo");
    const QPointF from = window->surface()->bandArea(band).topLeft() + at;
    drag(from, from + QPointF(400, 18));
    window->properties()->objects()->textEditor()->textEdit()->setPlainText(text);
    return window->selection()->primary();
  }
  void dropField(const QString& band, QPointF at, const QString& dataset, const QString& field) {
    DataTree* tree = window->dataTree();
    QTreeWidgetItem* item = tree->fieldItem(dataset, field);
    const QModelIndex parent = tree->model()->index(tree->indexOfTopLevelItem(item->parent()), 0);
    const std::unique_ptr<QMimeData> data(tree->model()->mimeData(
        {tree->model()->index(item->parent()->indexOfChild(item), 0, parent)}));
    const QPoint p = (window->surface()->bandArea(band).topLeft() + at).toPoint();
    QDragEnterEvent enter(p, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->surface(), &enter);
    QDropEvent drop(p, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->surface(), &drop);
  }
};

TEST_F(NewReport, ItPreparesAsDrawnWithItsTotal) {
  open(reports::ReportTemplate());
  window->surface()->setSnapToGrid(false);
  const QString data = addBand("TfrxMasterData");
  auto* dataset = window->properties()->findChild<QComboBox*>("bandDataset");
  dataset->setCurrentIndex(dataset->findText("frxDBDataset2"));
  emit dataset->activated(dataset->currentIndex());
  dropField(data, {5, 2}, "frxDBDataset2", "name_pr");
  dropField(data, {300, 2}, "frxDBDataset2", "summa");
  const QString footer = addBand("TfrxFooter");
  addMemo(footer, {5, 2}, QStringLiteral("Итого: [SUM(<frxDBDataset2.\"summa\">,%1)]").arg(data));
  // Added last, they still print first: the title, then the page header.
  addMemo(addBand("TfrxPageHeader"), {5, 2}, QStringLiteral("Товар"));
  addMemo(addBand("TfrxReportTitle"), {5, 2},
          QStringLiteral("Приказ 49 з [frxUserDataSet1.\"NmyDate1\"]"));

  dialogs.fileAnswers.enqueue(dir.filePath("RepNak"));
  ASSERT_TRUE(window->save());
  const reports::ReportTemplate saved = reports::ReportTemplate::load(dir.filePath("RepNak.fr3"));
  EXPECT_EQ(saved.datasetNames(), (QStringList{"frxDBDataset2", "frxUserDataSet1"}));

  tw::test::ListDataset order49(QStringLiteral("frxDBDataset2"),
                                findWindowDataset(QStringLiteral("frxDBDataset2"))->fields,
                                {{"Хлеб", 1, 125.5, 1.0, 3}, {"Молоко", 1, 40.0, 1.0, 2}});
  reports::UserDataset periods(windowUserDatasetName(), windowUserDatasetFields(),
                               [](const QString&, QVariant& value) { value = "01-03-18"; });
  const auto prepared = tw::test::prepare(saved.toXml(), {&order49, &periods});
  ASSERT_TRUE(prepared);
  EXPECT_EQ(tw::test::joined(tw::test::pageTexts(*prepared, 0)),
            "Приказ 49 з 01-03-18 | Товар | Хлеб | 125.5 | Молоко | 40 | Итого: 165.5");
}

}  // namespace
}  // namespace tw::designer::test

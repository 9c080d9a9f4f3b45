#include "app/designer/datatree.h"

#include <QMimeData>

#include "app/designer/designsurface.h"
#include "app/designer/newobjects.h"
#include "app/designer/windowdatasets.h"

namespace tw::designer {

namespace {

constexpr int kDatasetRole = Qt::UserRole + 1;
constexpr int kFieldRole = Qt::UserRole + 2;

}  // namespace

DataTree::DataTree(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("dataTree"));
  setHeaderLabel(QStringLiteral("Данные"));
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setSelectionMode(QAbstractItemView::SingleSelection);
  for (const WindowDataset& d : windowDatasets()) {
    auto* top = new QTreeWidgetItem(
        this, {d.user ? d.name + QStringLiteral(" (переменные периодов)") : d.name});
    top->setFlags(Qt::ItemIsEnabled);
    for (const QString& f : d.fields) {
      auto* item = new QTreeWidgetItem(top, {f});
      item->setData(0, kDatasetRole, d.name);
      item->setData(0, kFieldRole, f);
      item->setToolTip(0, fieldExpression(d.name, f));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    top->setExpanded(d.user);
  }
}

QTreeWidgetItem* DataTree::fieldItem(const QString& dataset, const QString& field) const {
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = topLevelItem(i);
    for (int j = 0; j < top->childCount(); ++j) {
      QTreeWidgetItem* item = top->child(j);
      if (item->data(0, kDatasetRole).toString() == dataset &&
          item->data(0, kFieldRole).toString() == field)
        return item;
    }
  }
  return nullptr;
}

QStringList DataTree::mimeTypes() const {
  return {QLatin1String(DesignSurface::kFieldMimeType), QStringLiteral("text/plain")};
}

QMimeData* DataTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
  if (items.isEmpty() || items.front()->data(0, kFieldRole).toString().isEmpty()) return nullptr;
  const QString dataset = items.front()->data(0, kDatasetRole).toString();
  const QString field = items.front()->data(0, kFieldRole).toString();
  auto* data = new QMimeData();
  data->setData(QLatin1String(DesignSurface::kFieldMimeType),
                (dataset + QLatin1Char('\n') + field).toUtf8());
  // Dropped into a text box elsewhere, it is the expression.
  data->setText(fieldExpression(dataset, field));
  return data;
}

}  // namespace tw::designer

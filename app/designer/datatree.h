#pragma once

#include <QTreeWidget>

namespace tw::designer {

// The window's datasets with their fields, and the four period variables; a field dragged onto a
// band becomes a memo bound to it.
class DataTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit DataTree(QWidget* parent = nullptr);
  QTreeWidgetItem* fieldItem(const QString& dataset, const QString& field) const;

 protected:
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};

}  // namespace tw::designer

#pragma once

#include <QStyledItemDelegate>

namespace tw::dbctl {

class DBGridModel;

// Editors of a data-aware grid: an editable drop-down for a column with a pick list, and a line
// edit that shows the mask character for every typed character of a masked column.
class DBGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit DBGridDelegate(DBGridModel* model, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 private:
  DBGridModel* model_;
};

// Makes a line edit draw kMaskChar for every character it holds.
void applyMask(class QLineEdit* edit);

}  // namespace tw::dbctl

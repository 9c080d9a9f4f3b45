#pragma once

#include <QTableView>

#include "app/dbctl/dbgridmodel.h"

namespace tw::dbctl {

// A data-aware grid: the rows of a data source's query, whose current row it follows and moves.
// Leaving an edited row posts it (the query does on the move).
class DBGrid : public QTableView {
  Q_OBJECT

 public:
  explicit DBGrid(QWidget* parent = nullptr);

  void setDataSource(store::DataSource* source);
  store::DataSource* dataSource() const { return model_->dataSource(); }
  void setColumns(const QList<DBColumn>& columns);
  const QList<DBColumn>& columns() const { return model_->columns(); }
  void setPickList(int column, const QStringList& items);
  QStringList pickList(int column) const;
  void setReadOnly(bool readOnly);
  bool isReadOnly() const { return model_->isReadOnly(); }
  DBGridModel* gridModel() const { return model_; }
  // The field of the column that stands at a visual position (the user may drag columns).
  QString fieldAtPosition(int position) const;

 signals:
  // A column title was clicked; the column is the logical one.
  void titleClick(int column);

 private:
  void applyWidths();
  void followQuery();
  void moveQuery(const QModelIndex& current, const QModelIndex& previous);

  DBGridModel* model_;
  bool syncing_ = false;
  int widthsApplied_ = -1;
};

}  // namespace tw::dbctl

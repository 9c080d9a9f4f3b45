#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "store/datasource.h"

namespace tw::dbctl {

// Masked values show every character as this one, also while they are edited.
inline constexpr QChar kMaskChar = QLatin1Char('*');

// One column of a data-aware grid.
struct DBColumn {
  QString field;
  QString title;  // the field's name when empty
  int width = 64;
  QStringList pickList;  // offered in a drop-down whose chosen value can still be edited
  bool masked = false;
  bool readOnly = false;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// The rows of a query's view as a table. Edits go through the query: the first change of a row
// puts it in edit state, and the query posts it when its current row moves.
class DBGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit DBGridModel(QObject* parent = nullptr);

  void setDataSource(store::DataSource* source);
  store::DataSource* dataSource() const { return source_; }
  store::Query* query() const;
  // No columns means one column per field of the query, titled by the field's name.
  void setColumns(const QList<DBColumn>& columns);
  const QList<DBColumn>& columns() const { return shown_; }
  void setPickList(int column, const QStringList& items);
  void setReadOnly(bool readOnly);
  bool isReadOnly() const { return readOnly_; }
  // The field shown in a column, or null when the query has no such field (or is closed).
  store::Field* fieldOf(int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Failures (a value that does not convert, a text too long, a post refused) are shown in the
  // default error box and leave the cell as it was.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  bool showsRows() const;
  void reset();
  void rebuildColumns();
  void indicatorChanged();

  QPointer<store::DataSource> source_;
  QPointer<store::Query> query_;
  QList<QMetaObject::Connection> connections_;
  QList<DBColumn> given_;
  QList<DBColumn> shown_;
  std::vector<store::Field*> fields_;  // per shown column
  bool readOnly_ = false;
  int rows_ = 0;
  int marked_ = -1;  // the row whose title shows the indicator
};

}  // namespace tw::dbctl

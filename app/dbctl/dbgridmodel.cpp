#include "dbgridmodel.h"

#include "app/dbctl/controlshold.h"
#include "core/dialogs.h"
#include "core/error.h"

namespace tw::dbctl {

using store::Query;

DBGridModel::DBGridModel(QObject* parent) : QAbstractTableModel(parent) {
  connect(&HoldRelease::instance(), &HoldRelease::released, this, [this](store::Query* q) {
    if (q == query_) indicatorChanged();
  });
}

Query* DBGridModel::query() const {
  return query_;
}

void DBGridModel::setDataSource(store::DataSource* source) {
  for (const auto& c : std::as_const(connections_)) disconnect(c);
  connections_.clear();
  source_ = source;
  query_ = source ? source->dataSet() : nullptr;
  if (query_) {
    connections_ << connect(query_, &Query::layoutReset, this, &DBGridModel::reset)
                 << connect(query_, &Query::rowAboutToBeInserted, this,
                            [this](int row) { beginInsertRows({}, row, row); })
                 << connect(query_, &Query::rowInserted, this,
                            [this](int row) {
                              ++rows_;
                              if (row <= marked_) ++marked_;
                              endInsertRows();
                            })
                 << connect(query_, &Query::rowAboutToBeRemoved, this,
                            [this](int row) { beginRemoveRows({}, row, row); })
                 << connect(query_, &Query::rowRemoved, this,
                            [this](int row) {
                              --rows_;
                              if (row < marked_) --marked_;
                              endRemoveRows();
                            })
                 << connect(query_, &Query::rowChanged, this,
                            [this](int row) {
                              if (row < 0 || row >= rows_ || shown_.isEmpty()) return;
                              emit dataChanged(index(row, 0), index(row, int(shown_.size()) - 1));
                            })
                 << connect(query_, &Query::currentChanged, this, &DBGridModel::indicatorChanged)
                 << connect(query_, &Query::stateChanged, this, &DBGridModel::indicatorChanged)
                 << connect(query_, &Query::previewChanged, this, &DBGridModel::reset)
                 << connect(query_, &QObject::destroyed, this, &DBGridModel::reset);
  }
  reset();
}

void DBGridModel::setColumns(const QList<DBColumn>& columns) {
  given_ = columns;
  reset();
}

void DBGridModel::setPickList(int column, const QStringList& items) {
  if (column < 0 || column >= given_.size()) return;
  given_[column].pickList = items;
  shown_[column].pickList = items;
}

void DBGridModel::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  if (rows_ > 0 && !shown_.isEmpty())
    emit dataChanged(index(0, 0), index(rows_ - 1, int(shown_.size()) - 1));
}

bool DBGridModel::showsRows() const {
  // A query opened ahead shows at most its first rows until all are in: asking would wait.
  return query_ && !query_->isPending();
}

void DBGridModel::reset() {
  beginResetModel();
  rows_ = showsRows() ? query_->recordCount() : query_ ? query_->previewCount() : 0;
  marked_ = showsRows() ? query_->recNo() : -1;
  rebuildColumns();
  endResetModel();
}

void DBGridModel::rebuildColumns() {
  shown_ = given_;
  if (shown_.isEmpty() && showsRows()) {
    for (int i = 0; i < query_->fieldCount(); ++i) {
      DBColumn column;
      column.field = query_->field(i).name();
      shown_.append(column);
    }
  }
  // Fields change only when the query opens or closes, which resets the model.
  fields_.clear();
  for (const DBColumn& column : std::as_const(shown_))
    fields_.push_back(query_ ? query_->findField(column.field) : nullptr);
}

void DBGridModel::indicatorChanged() {
  // Only the rows that lose and gain the mark change. A signal over every row costs the view a
  // pass over all its rows each time, and a report moves its query through every row.
  if (ControlsHold::isHeld(query_)) return;
  const int now = showsRows() ? query_->recNo() : -1;
  for (const int row : {marked_, now})
    if (row >= 0 && row < rows_) emit headerDataChanged(Qt::Vertical, row, row);
  marked_ = now;
}

store::Field* DBGridModel::fieldOf(int column) const {
  if (!query_ || column < 0 || column >= int(fields_.size())) return nullptr;
  return fields_[size_t(column)];
}

int DBGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int DBGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(shown_.size());
}

QVariant DBGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_ || index.column() >= shown_.size()) return {};
  const DBColumn& column = shown_[index.column()];
  if (role == Qt::TextAlignmentRole) return int(column.alignment);
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const store::Field* field = fieldOf(index.column());
  if (!field) return {};
  const QVariant value = showsRows() ? query_->valueAt(index.row(), field->index())
                                     : query_->previewValue(index.row(), field->index());
  const QString text = field->displayTextOf(value);
  if (column.masked && role == Qt::DisplayRole) return QString(text.size(), kMaskChar);
  return text;
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= shown_.size()) return {};
    const DBColumn& column = shown_[section];
    if (role == Qt::DisplayRole) return column.title.isEmpty() ? column.field : column.title;
    if (role == Qt::TextAlignmentRole) return int(column.titleAlignment);
    return {};
  }
  if (role != Qt::DisplayRole || !showsRows() || section != query_->recNo()) return {};
  switch (query_->state()) {
    case Query::State::Edit:
      return QStringLiteral("I");
    case Query::State::Insert:
      return QStringLiteral("*");
    default:
      return QStringLiteral("▶");
  }
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!showsRows()) return flags;  // the first rows of a query still being read
  const store::Field* field = fieldOf(index.column());
  if (!readOnly_ && !shown_[index.column()].readOnly && field && !field->isReadOnly() &&
      query_->canModify())
    flags |= Qt::ItemIsEditable;
  return flags;
}

bool DBGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  store::Field* field = fieldOf(index.column());
  const QString text = value.toString();
  bool startedEdit = false;
  try {
    if (query_->recNo() != index.row()) query_->moveTo(index.row());
    if (query_->state() == Query::State::Browse) {
      // Closing an editor without a change must not put the row in edit state.
      if (data(index, Qt::EditRole).toString() == text) return true;
      query_->edit();
      startedEdit = true;
    }
    field->setAsString(text);
    return true;
  } catch (const Error& e) {
    if (startedEdit && !query_->isModified()) query_->cancel();
    showDefaultError(e.text());
    return false;
  }
}

}  // namespace tw::dbctl

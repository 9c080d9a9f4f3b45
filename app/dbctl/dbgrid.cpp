#include "dbgrid.h"

#include <QHeaderView>

#include "app/dbctl/controlshold.h"
#include "core/dialogs.h"
#include "core/error.h"
#include "dbgriddelegate.h"
#include "indicatorheader.h"

namespace tw::dbctl {

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DBGridModel(this)) {
  setVerticalHeader(new IndicatorHeader(this));
  setModel(model_);
  setItemDelegate(new DBGridDelegate(model_, this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setSectionsMovable(true);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClick);
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    // Widths the user dragged survive a reopen; only a new set of columns takes the given ones.
    if (model_->columnCount() != widthsApplied_) applyWidths();
    followQuery();
  });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &DBGrid::moveQuery);
  connect(&HoldRelease::instance(), &HoldRelease::released, this, [this](store::Query* q) {
    if (q == model_->query()) followQuery();
  });
}

void DBGrid::setDataSource(store::DataSource* source) {
  if (model_->query()) disconnect(model_->query(), nullptr, this, nullptr);
  model_->setDataSource(source);
  if (store::Query* q = model_->query())
    connect(q, &store::Query::currentChanged, this, &DBGrid::followQuery);
}

void DBGrid::setColumns(const QList<DBColumn>& columns) {
  model_->setColumns(columns);
  applyWidths();
}

void DBGrid::setPickList(int column, const QStringList& items) {
  model_->setPickList(column, items);
}

QStringList DBGrid::pickList(int column) const {
  const auto& columns = model_->columns();
  return column >= 0 && column < columns.size() ? columns[column].pickList : QStringList();
}

void DBGrid::setReadOnly(bool readOnly) {
  model_->setReadOnly(readOnly);
  setEditTriggers(readOnly
                      ? QAbstractItemView::NoEditTriggers
                      : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

QString DBGrid::fieldAtPosition(int position) const {
  const int logical = horizontalHeader()->logicalIndex(position);
  const auto& columns = model_->columns();
  return logical >= 0 && logical < columns.size() ? columns[logical].field : QString();
}

void DBGrid::applyWidths() {
  const auto& columns = model_->columns();
  for (int i = 0; i < columns.size(); ++i) setColumnWidth(i, columns[i].width);
  widthsApplied_ = int(columns.size());
}

void DBGrid::followQuery() {
  store::Query* q = model_->query();
  if (ControlsHold::isHeld(q)) return;
  const int row = q && !q->isPending() ? q->recNo() : -1;
  if (row == currentIndex().row() && (row < 0 || currentIndex().isValid())) return;
  syncing_ = true;
  if (row < 0 || model_->columnCount() == 0) {
    selectionModel()->clearCurrentIndex();
  } else {
    const int column = std::max(currentIndex().column(), 0);
    setCurrentIndex(model_->index(row, column));
  }
  syncing_ = false;
}

void DBGrid::moveQuery(const QModelIndex& current, const QModelIndex& previous) {
  if (syncing_ || !current.isValid() || current.row() == previous.row()) return;
  store::Query* q = model_->query();
  if (!q || !q->isActive()) return;
  try {
    q->moveTo(current.row());
  } catch (const Error& e) {
    showDefaultError(e.text());
  }
  // A refused post keeps the query where it was; the grid shows that row again.
  if (q->recNo() != current.row()) followQuery();
}

}  // namespace tw::dbctl

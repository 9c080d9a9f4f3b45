#include "reports/data/querydataset.h"

#include "core/error.h"
#include "store/datasource.h"
#include "store/query.h"

namespace tw::reports {

QueryDataset::QueryDataset(const QString& name, store::Query* query) : name_(name), query_(query) {}

QueryDataset::QueryDataset(const QString& name, store::DataSource* source)
    : name_(name), source_(source) {}

store::Query* QueryDataset::query() const {
  return source_ ? source_->dataSet() : query_.data();
}

void QueryDataset::open() {
  store::Query* q = query();
  if (!q) throw Error(QStringLiteral("no query behind the dataset"));
  if (!q->isActive()) q->open();
}

void QueryDataset::first() {
  if (store::Query* q = query()) q->first();
}

void QueryDataset::next() {
  if (store::Query* q = query()) q->next();
}

bool QueryDataset::eof() const {
  const store::Query* q = query();
  return !q || !q->isActive() || q->eof();
}

QStringList QueryDataset::fieldNames() const {
  const store::Query* q = query();
  return q ? q->fieldNames() : QStringList();
}

int QueryDataset::fieldIndex(const QString& field) const {
  const store::Query* q = query();
  const store::Field* f = q ? q->findField(field) : nullptr;
  return f ? f->index() : -1;
}

store::Field* QueryDataset::field(int index) const {
  store::Query* q = query();
  if (!q || index < 0 || index >= q->fieldCount()) return nullptr;
  return &q->field(index);
}

QVariant QueryDataset::value(int field) const {
  const store::Query* q = query();
  return q ? q->currentValue(field) : QVariant();
}

QString QueryDataset::displayText(int index) const {
  const store::Field* f = field(index);
  return f ? f->displayTextOf(value(index)) : QString();
}

}  // namespace tw::reports

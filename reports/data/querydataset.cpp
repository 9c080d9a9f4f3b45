#include "reports/data/querydataset.h"

#include "core/error.h"
#include "store/query.h"

namespace tw::reports {

QueryDataset::QueryDataset(const QString& name, store::Query* query) : name_(name), query_(query) {}

void QueryDataset::open() {
  if (!query_) throw Error(QStringLiteral("%1: no query behind the dataset").arg(name_));
  if (!query_->isActive()) query_->open();
}

void QueryDataset::first() {
  query_->first();
}

void QueryDataset::next() {
  query_->next();
}

bool QueryDataset::eof() const {
  return !query_ || !query_->isActive() || query_->eof();
}

QStringList QueryDataset::fieldNames() const {
  return query_ ? query_->fieldNames() : QStringList();
}

int QueryDataset::fieldIndex(const QString& field) const {
  if (!query_) return -1;
  const store::Field* f = query_->findField(field);
  return f ? f->index() : -1;
}

store::Field* QueryDataset::field(int index) const {
  if (!query_ || index < 0 || index >= query_->fieldCount()) return nullptr;
  return &query_->field(index);
}

QVariant QueryDataset::value(int field) const {
  return query_ ? query_->currentValue(field) : QVariant();
}

QString QueryDataset::displayText(int index) const {
  const store::Field* f = field(index);
  return f ? f->displayTextOf(value(index)) : QString();
}

}  // namespace tw::reports

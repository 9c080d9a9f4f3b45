#include "dblookupcombobox.h"

#include <QSignalBlocker>

#include "core/dialogs.h"
#include "core/error.h"

namespace tw::dbctl {

using store::Query;

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  connect(this, &QComboBox::activated, this, &DBLookupComboBox::pick);
}

void DBLookupComboBox::setListSource(store::DataSource* source) {
  if (query_) disconnect(query_, nullptr, this, nullptr);
  query_ = source ? source->dataSet() : nullptr;
  if (query_) {
    connect(query_, &Query::layoutReset, this, &DBLookupComboBox::rebuild);
    connect(query_, &Query::rowInserted, this, &DBLookupComboBox::rebuild);
    connect(query_, &Query::rowRemoved, this, &DBLookupComboBox::rebuild);
    connect(query_, &Query::rowChanged, this, &DBLookupComboBox::rebuild);
    connect(query_, &Query::afterOpen, this, &DBLookupComboBox::reopened);
  }
  rebuild();
}

void DBLookupComboBox::setListField(const QString& field) {
  listField_ = field;
  rebuild();
}

void DBLookupComboBox::rebuild() {
  const QSignalBlocker blocker(this);
  clear();
  const store::Field* list = query_ ? query_->findField(listField_) : nullptr;
  const store::Field* key = query_ ? query_->findField(keyField_) : nullptr;
  if (list && key) {
    for (int row = 0; row < query_->recordCount(); ++row)
      addItem(list->textOf(query_->valueAt(row, list->index())),
              query_->valueAt(row, key->index()));
  }
  showKey();
}

void DBLookupComboBox::showKey() {
  const QSignalBlocker blocker(this);
  int shown = -1;
  if (!key_.isNull())
    for (int i = 0; i < count() && shown < 0; ++i)
      if (itemData(i) == key_) shown = i;
  setCurrentIndex(shown);
}

void DBLookupComboBox::setKeyValue(const QVariant& key) {
  key_ = key;
  showKey();
  if (query_ && query_->isActive() && !key_.isNull()) query_->locate(keyField_, key_);
}

void DBLookupComboBox::reopened() {
  rebuild();
  if (!key_.isNull()) query_->locate(keyField_, key_);
}

void DBLookupComboBox::pick(int index) {
  if (!query_ || index < 0 || index >= count()) return;
  const QVariant chosen = itemData(index);
  try {
    query_->checkBrowseMode();
    key_ = chosen;
    query_->locate(keyField_, key_);
  } catch (const Error& e) {
    showKey();
    showDefaultError(e.text());
    return;
  }
  showKey();
  emit clicked();
}

}  // namespace tw::dbctl

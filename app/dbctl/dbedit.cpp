#include "dbedit.h"

#include "dbgriddelegate.h"

namespace tw::dbctl {

using store::Query;

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
}

void DBEdit::setDataSource(store::DataSource* source) {
  if (query_) disconnect(query_, nullptr, this, nullptr);
  query_ = source ? source->dataSet() : nullptr;
  if (query_) {
    for (auto signal : {&Query::layoutReset, &Query::stateChanged})
      connect(query_, signal, this, &DBEdit::refresh);
    connect(query_, &Query::currentChanged, this, &DBEdit::refresh);
    connect(query_, &Query::rowChanged, this, &DBEdit::refresh);
  }
  refresh();
}

void DBEdit::setDataField(const QString& field) {
  field_ = field;
  refresh();
}

void DBEdit::setMasked(bool masked) {
  if (masked) {
    applyMask(this);
  } else {
    setEchoMode(QLineEdit::Normal);
    setStyleSheet(QString());
  }
}

void DBEdit::refresh() {
  const store::Field* field = query_ ? query_->findField(field_) : nullptr;
  setText(field ? field->displayText() : QString());
}

}  // namespace tw::dbctl

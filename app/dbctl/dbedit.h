#pragma once

#include <QLineEdit>
#include <QPointer>

#include "store/datasource.h"

namespace tw::dbctl {

// A read-only line showing one field of the current row; a masked one draws the mask character
// for every character of the value.
class DBEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit DBEdit(QWidget* parent = nullptr);
  void setDataSource(store::DataSource* source);
  void setDataField(const QString& field);
  void setMasked(bool masked);

 private:
  void refresh();

  QPointer<store::Query> query_;
  QString field_;
};

}  // namespace tw::dbctl

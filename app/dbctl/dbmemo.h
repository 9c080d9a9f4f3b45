#pragma once

#include <QPointer>
#include <QTextEdit>

#include "store/datasource.h"

namespace tw::dbctl {

// An editable, centred text bound to one field of the current row. Typing puts the row in edit
// state and writes the field; the query posts it when its row moves.
class DBMemo : public QTextEdit {
  Q_OBJECT

 public:
  explicit DBMemo(QWidget* parent = nullptr);
  void setDataSource(store::DataSource* source);
  void setDataField(const QString& field);

 private:
  void refresh();
  void typed();
  void centre();

  QPointer<store::Query> query_;
  QString field_;
  bool loading_ = false;
  bool writing_ = false;
};

}  // namespace tw::dbctl

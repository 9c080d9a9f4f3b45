#pragma once

#include <QPointer>
#include <QWidget>

#include "store/datasource.h"

class QToolButton;

namespace tw::dbctl {

// Buttons that move through and change a data source's query. Delete asks first.
class DBNavigator : public QWidget {
  Q_OBJECT

 public:
  enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
  static constexpr int kButtonCount = Refresh + 1;

  explicit DBNavigator(QWidget* parent = nullptr);
  void setDataSource(store::DataSource* source);
  QToolButton* button(Button which) const { return buttons_[which]; }
  // What a click on the button does; failures go to the default error box.
  void btnClick(Button which);

 private:
  void updateButtons();

  QPointer<store::Query> query_;
  QToolButton* buttons_[kButtonCount];
};

}  // namespace tw::dbctl

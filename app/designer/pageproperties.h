#pragma once

#include <QWidget>
#include <functional>

#include "reports/template/templateitems.h"

class QComboBox;
class QDoubleSpinBox;

namespace tw::designer {

class DesignDocument;

// The page shown on the surface: paper size, orientation and margins, in millimetres.
class PageProperties : public QWidget {
  Q_OBJECT
 public:
  PageProperties(DesignDocument* document, QWidget* parent = nullptr);
  void setPageIndex(int page);
  void refresh();

 private:
  using Change = std::function<void(reports::TemplatePage&)>;
  void apply(const QString& what, const Change& change);

  DesignDocument* document_;
  int page_ = 0;
  QComboBox* paper_;
  QComboBox* orientation_;
  QDoubleSpinBox *width_, *height_, *left_, *right_, *top_, *bottom_;
};

}  // namespace tw::designer

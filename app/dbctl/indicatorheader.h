#pragma once

#include <QHeaderView>

namespace tw::dbctl {

// The grid's row titles, which show at most the current row's mark: as wide as the widest mark.
// Qt's own header measures up to a few hundred titles again whenever a row comes or goes, which
// made a grid following an import measure them once per stored row.
class IndicatorHeader : public QHeaderView {
 public:
  explicit IndicatorHeader(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  mutable QSize cached_;
};

}  // namespace tw::dbctl

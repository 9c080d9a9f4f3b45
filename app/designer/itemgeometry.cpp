#include "app/designer/itemgeometry.h"

#include <cmath>

namespace tw::designer {

void setNumber(reports::TemplateItem& item, const QString& name, double value) {
  // An absent number reads as 0.
  if (std::abs(item.number(name) - value) < 1e-9) return;
  item.setNumber(name, value);
}

void setBounds(reports::TemplateItem& item, const QRectF& bounds) {
  setNumber(item, QStringLiteral("Left"), bounds.left());
  setNumber(item, QStringLiteral("Top"), bounds.top());
  setNumber(item, QStringLiteral("Width"), bounds.width());
  setNumber(item, QStringLiteral("Height"), bounds.height());
}

}  // namespace tw::designer

#pragma once

#include <QRectF>
#include <QString>

#include "reports/template/templateitems.h"

// Numbers written only where they change, so a file keeps its own way of writing the others
// ("18,89765" stays as it is when only Left moves).
namespace tw::designer {

void setNumber(reports::TemplateItem& item, const QString& name, double value);
void setBounds(reports::TemplateItem& item, const QRectF& bounds);

}  // namespace tw::designer

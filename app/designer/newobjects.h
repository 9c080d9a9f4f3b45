#pragma once

#include <QRectF>
#include <QString>

#include "reports/template/reporttemplate.h"

// New objects as the designer makes them: the report defaults' font, a thin black frame where
// there is one, sizes in pixels at 96 dpi.
namespace tw::designer {

// In the order of their classes: memo, line, shape, picture.
enum class NewObject { Memo, Line, Rectangle, Picture };

inline constexpr double kNewObjectWidth = 94.48825;   // 25 mm
inline constexpr double kNewObjectHeight = 18.89765;  // 5 mm

// The size a click without a drag gives.
QSizeF defaultSize(NewObject kind);
reports::TemplateObject addNewObject(reports::TemplateBand& band, NewObject kind,
                                     const QRectF& bounds);
// A memo that shows one field of a dataset: [frxDBDataset1."name_pr"].
reports::TemplateObject addFieldMemo(reports::TemplateBand& band, const QRectF& bounds,
                                     const QString& dataset, const QString& field);
QString fieldExpression(const QString& dataset, const QString& field);
// Puts a dataset into the report's list, which a template must name every dataset it reads in.
void useDataset(reports::ReportTemplate& report, const QString& dataset);

}  // namespace tw::designer

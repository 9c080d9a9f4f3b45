#pragma once

#include <QWidget>
#include <vector>

#include "reports/data/reportdataset.h"
#include "reports/template/reporttemplate.h"

namespace tw {

// Opens the report designer "Редактор" modally on a template and returns when it closes.
// datasets are those the report engine prepares from (the window's four database datasets and
// its user dataset with the period values); the designer's preview reads them as they stand.
// Saving writes the template's file (asking for one when it has none) and puts the saved design
// into report, file name included; what is not saved when the designer closes is dropped.
void openReportDesigner(QWidget* parent, reports::ReportTemplate& report,
                        const std::vector<reports::ReportDataset*>& datasets);

}  // namespace tw

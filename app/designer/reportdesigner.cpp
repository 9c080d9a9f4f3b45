#include "app/designer/reportdesigner.h"

#include "app/designer/designerwindow.h"

namespace tw {

void openReportDesigner(QWidget* parent, reports::ReportTemplate& report,
                        const std::vector<reports::ReportDataset*>& datasets) {
  designer::DesignerWindow window(report, datasets, parent);
  window.exec();
}

}  // namespace tw

#pragma once

#include "reports/export/exportoptions.h"
#include "reports/layout/prepared.h"

namespace tw::reports {

// A PDF of the pages: text stays text, pictures without transparency, no page background;
// creator and title name Tillwise. Written aside and put in place only when complete.
ExportResult exportPdf(const PreparedReport& report, const QString& fileName,
                       const ExportOptions& options = {});

}  // namespace tw::reports

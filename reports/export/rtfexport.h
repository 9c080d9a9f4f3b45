#pragma once

#include "reports/export/exportoptions.h"
#include "reports/layout/prepared.h"

namespace tw::reports {

// A Rich Text file of the pages that keeps their look: every text in a frame at its place on the
// page (page headers and footers as text too), lines and shapes as drawing shapes, pictures as
// PNG. Written aside and put in place only when complete.
ExportResult exportRtf(const PreparedReport& report, const QString& fileName,
                       const ExportOptions& options = {});

}  // namespace tw::reports

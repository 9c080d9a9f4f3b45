#pragma once

#include "reports/export/exportoptions.h"
#include "reports/layout/prepared.h"

namespace tw::reports {

// An .xlsx workbook of the pages: one worksheet whose cells are placed on a grid derived from the
// texts' positions (see SheetGrid), numbers and dates as typed cells with their formats, texts
// with their fonts, alignment, frames and fills, a page break where each page began and the empty
// rows between texts kept; pictures, lines and shapes are left out. Written aside and put in place
// only when complete.
ExportResult exportXlsx(const PreparedReport& report, const QString& fileName,
                        const ExportOptions& options = {});

}  // namespace tw::reports

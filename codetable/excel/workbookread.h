#pragma once

#include <QString>

#include "codetable/excel/sheettable.h"

namespace tw {

// The first worksheet of an .xlsx or .xlsm workbook, in the order of the workbook's tabs. Every
// failure (no such file, not a workbook, a damaged part, no worksheet) is a tw::Error.
SheetTable readFirstWorksheet(const QString& fileName);

}  // namespace tw

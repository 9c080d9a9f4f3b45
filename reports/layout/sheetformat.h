#pragma once

#include <QString>

#include "reports/expr/displayformat.h"

namespace tw::reports {

// The spreadsheet number format that shows numbers as a memo's display format does ("#,##0.00"
// for "%2.2n"); "General" when the format leaves numbers plain.
QString sheetNumberFormat(const DisplayFormat& format);
// The spreadsheet format for dates under a memo's display format ("dd.mm.yyyy" for
// "dd.mm.yyyy", "hh:mm:ss" for "hh:nn:ss"); the short date, with the time when asked, otherwise.
QString sheetDateFormat(const DisplayFormat& format, bool withTime);

}  // namespace tw::reports

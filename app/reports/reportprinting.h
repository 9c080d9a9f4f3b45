#pragma once

#include <QPrinter>

#include "reports/layout/prepared.h"

namespace tw {

// Prints the pages the printer's range names (all, from-to, or the current page, from 0), in
// the printer's number of copies where the printer cannot make them itself. Each page takes its
// own paper size and orientation. Returns false when the printer could not be started.
bool printReport(const reports::PreparedReport& report, QPrinter& printer, int currentPage);

}  // namespace tw

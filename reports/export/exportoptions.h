#pragma once

#include <QString>
#include <functional>

namespace tw::reports {

struct ExportOptions {
  // "" or "all" for every page, or a list like "1,3-5" (pages from 1).
  QString pageRange;
  // Called after each page with the pages done and the pages to do; false cancels the export.
  std::function<bool(int done, int total)> progress;
};

// An export either wrote the whole file or left none behind; error says why.
struct ExportResult {
  bool ok = false;
  bool cancelled = false;
  QString error;
  static ExportResult success() { return {true, false, {}}; }
  static ExportResult failure(const QString& why) { return {false, false, why}; }
  static ExportResult stopped() {
    return {false, true, QStringLiteral("The export was cancelled")};
  }
};

}  // namespace tw::reports

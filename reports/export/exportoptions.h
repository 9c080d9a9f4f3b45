#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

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
  static ExportResult cannotWrite(const QString& fileName, const QString& why) {
    return failure(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, why));
  }
};

class PreparedReport;

// What every export does first: the pages its range names, or why there are none.
struct ExportPages {
  std::vector<int> pages;
  std::optional<ExportResult> failure;
};
ExportPages exportPages(const PreparedReport& report, const ExportOptions& options);

}  // namespace tw::reports

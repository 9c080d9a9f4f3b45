#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "core/task.h"

namespace tw {

// Runs the bodies of background report launches on the shared pool. A body builds the template's
// path from the current folder, then hands its one unit of work to the UI thread and waits for it.
// A unit whose task was asked to cancel before the unit began is skipped, so a superseded report
// never replaces a later one. Destroying the runner skips the units not yet run and waits on the
// UI thread until every body has ended.
class ReportRunner {
 public:
  using Unit = std::function<void(const QString& templatePath)>;

  ReportRunner() = default;
  ~ReportRunner();
  ReportRunner(const ReportRunner&) = delete;
  ReportRunner& operator=(const ReportRunner&) = delete;

  // Starts the body for a template of the folder "Report" under the current folder.
  std::shared_ptr<Task> start(const QString& templateName, Unit unit);

  // The current folder's "Report/<name>".
  static QString templatePath(const QString& templateName);

 private:
  QObject receiver_;  // lives on the UI thread; the units are delivered to it
  std::shared_ptr<std::atomic_bool> abandoned_ = std::make_shared<std::atomic_bool>(false);
  std::vector<std::weak_ptr<Task>> tasks_;
};

}  // namespace tw

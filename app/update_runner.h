#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

#include "core/task.h"

namespace tw {

// Runs the pool side of one "Обновить" at a time. The task hands its steps to the UI thread and
// waits for each. Destroying the runner while a task runs abandons it: steps not yet run are
// skipped, and the destructor waits on the UI thread until the task has ended.
class UpdateRunner {
 public:
  // Runs a step on the UI thread and waits for it; false when the step was skipped because the
  // runner is being destroyed.
  using RunOnUi = std::function<bool(const std::function<void()>& step)>;

  UpdateRunner() = default;
  ~UpdateRunner();
  UpdateRunner(const UpdateRunner&) = delete;
  UpdateRunner& operator=(const UpdateRunner&) = delete;

  // Starts body on the shared pool. `ended` runs on the UI thread once body has returned.
  void start(std::function<void(const RunOnUi& ui)> body, std::function<void()> ended);

 private:
  struct Shared {
    std::atomic_bool abandoned{false};
  };

  QObject receiver_;  // lives on the UI thread; the steps are delivered to it
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::shared_ptr<Task> task_;
};

}  // namespace tw

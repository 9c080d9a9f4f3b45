#include "task.h"

#include <QtConcurrent/QtConcurrentRun>

namespace tw {

std::shared_ptr<Task> Task::start(std::function<void(const std::atomic_bool&)> body) {
  auto task = std::make_shared<Task>();
  // The running body holds its own reference: a replaced slot never leaves it on a dead task.
  task->future_ = QtConcurrent::run([task, body = std::move(body)] {
    task->state_ = State::Running;
    body(task->cancelled_);
    task->state_ = State::Finished;
  });
  return task;
}

void Task::wait() {
  future_.waitForFinished();
}

}  // namespace tw

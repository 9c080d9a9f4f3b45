#include "app/update_runner.h"

#include <QCoreApplication>
#include <QThread>

namespace tw {

UpdateRunner::~UpdateRunner() {
  shared_->abandoned = true;
  if (!task_) return;
  // The task may be waiting for a step: deliver it (it is skipped) so the task can end.
  while (task_->state() != Task::State::Finished) {
    QCoreApplication::sendPostedEvents(&receiver_, QEvent::MetaCall);
    QThread::msleep(2);
  }
}

void UpdateRunner::start(std::function<void(const RunOnUi& ui)> body, std::function<void()> ended) {
  QObject* receiver = &receiver_;
  std::shared_ptr<Shared> shared = shared_;
  task_ = Task::start([receiver, shared, body = std::move(body),
                       ended = std::move(ended)](const std::atomic_bool&) {
    const RunOnUi ui = [receiver, shared](const std::function<void()>& step) {
      if (shared->abandoned) return false;
      bool ran = false;
      QMetaObject::invokeMethod(
          receiver,
          [&] {
            if (shared->abandoned) return;
            step();
            ran = true;
          },
          Qt::BlockingQueuedConnection);
      return ran;
    };
    body(ui);
    if (!shared->abandoned)
      QMetaObject::invokeMethod(
          receiver,
          [shared, ended] {
            if (!shared->abandoned) ended();
          },
          Qt::QueuedConnection);
  });
}

}  // namespace tw

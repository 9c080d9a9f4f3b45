#include "app/report_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

namespace tw {

ReportRunner::~ReportRunner() {
  *abandoned_ = true;
  for (const std::weak_ptr<Task>& weak : tasks_) {
    const std::shared_ptr<Task> task = weak.lock();
    if (!task) continue;
    // A body may be waiting for its unit: deliver it (it is skipped) so the body can end.
    while (task->state() != Task::State::Finished) {
      QCoreApplication::sendPostedEvents(&receiver_, QEvent::MetaCall);
      QThread::msleep(2);
    }
  }
}

QString ReportRunner::templatePath(const QString& templateName) {
  return QDir::currentPath() + QStringLiteral("/Report/") + templateName;
}

std::shared_ptr<Task> ReportRunner::start(const QString& templateName, Unit unit) {
  std::erase_if(tasks_, [](const std::weak_ptr<Task>& t) {
    const auto task = t.lock();
    return !task || task->state() == Task::State::Finished;
  });
  QObject* receiver = &receiver_;
  auto task = Task::start([receiver, abandoned = abandoned_, templateName,
                           unit = std::move(unit)](const std::atomic_bool& cancelled) {
    const QString path = templatePath(templateName);
    if (*abandoned) return;
    QMetaObject::invokeMethod(
        receiver,
        [&] {
          if (*abandoned || cancelled) return;
          unit(path);
        },
        Qt::BlockingQueuedConnection);
  });
  tasks_.push_back(task);
  return task;
}

}  // namespace tw

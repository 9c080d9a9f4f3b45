#pragma once

#include <QFuture>
#include <atomic>
#include <functional>
#include <memory>

namespace tw {

// A background task on the shared pool, with a cancellation request its body may honour.
class Task {
 public:
  enum class State { Waiting, Running, Finished };

  // Starts body on QThreadPool::globalInstance(). The body gets the task's cancellation flag.
  static std::shared_ptr<Task> start(std::function<void(const std::atomic_bool& cancelled)> body);

  State state() const { return state_.load(); }
  void cancel() { cancelled_ = true; }
  bool cancelRequested() const { return cancelled_.load(); }
  // Blocks until the body has returned (tests, and a new run that must stop an old one).
  void wait();

 private:
  std::atomic<State> state_{State::Waiting};
  std::atomic_bool cancelled_{false};
  QFuture<void> future_;
};

using TaskSlot = std::shared_ptr<Task>;

}  // namespace tw

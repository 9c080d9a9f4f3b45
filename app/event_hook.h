#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

namespace tw {

// Watches one object's events for a handler of the main window, so each handler file installs its
// own watch. The function returns true to swallow the event.
class EventHook : public QObject {
 public:
  using Handler = std::function<bool(QEvent* event)>;

  static void install(QObject* watched, Handler handler) {
    watched->installEventFilter(new EventHook(watched, std::move(handler)));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    return watched == parent() && handler_(event);
  }

 private:
  EventHook(QObject* watched, Handler handler) : QObject(watched), handler_(std::move(handler)) {}
  Handler handler_;
};

}  // namespace tw

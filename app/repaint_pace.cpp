#include "app/repaint_pace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tw {

RepaintPace::RepaintPace(QWidget* window, int intervalMs)
    : QObject(window), window_(window), interval_(intervalMs) {
  window_->installEventFilter(this);
}

RepaintPace::Hold::Hold(RepaintPace& pace) : pace_(pace) {
  ++pace_.holds_;
}

RepaintPace::Hold::~Hold() {
  if (--pace_.holds_ == 0 && pace_.deferred_) pace_.requestRepaint();
}

void RepaintPace::requestRepaint() {
  deferred_ = false;
  QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

// Qt paints a window when it handles the window's update request, which gathers every part
// marked for repainting since; a request held back is sent again later and paints them all.
bool RepaintPace::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::UpdateRequest) return false;
  if (holds_ > 0 && lastPaint_.isValid() && lastPaint_.elapsed() < interval_) {
    if (!deferred_) {
      deferred_ = true;
      QTimer::singleShot(int(interval_ - lastPaint_.elapsed()), this, [this] {
        if (deferred_) requestRepaint();
      });
    }
    return true;
  }
  lastPaint_.restart();
  return false;
}

}  // namespace tw

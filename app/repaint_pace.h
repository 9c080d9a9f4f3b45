#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

namespace tw {

// Holds a window's repaints to a steady pace while a long operation hands out events after every
// small step (the journal import stores one document between two event passes): while held, the
// window repaints at most once an interval, and once more when the hold ends. Input is still
// handled at every pass.
class RepaintPace : public QObject {
 public:
  explicit RepaintPace(QWidget* window, int intervalMs = 250);

  class Hold {
   public:
    explicit Hold(RepaintPace& pace);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    RepaintPace& pace_;
  };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void requestRepaint();

  QWidget* window_;
  int interval_;
  int holds_ = 0;
  bool deferred_ = false;
  QElapsedTimer lastPaint_;
};

}  // namespace tw

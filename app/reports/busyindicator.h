#pragma once

#include <QTimer>
#include <QWidget>

namespace tw {

// A spinning ring of dots that shows work under way; it turns while on and is blank while off.
class BusyIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit BusyIndicator(QWidget* parent = nullptr);

  void setAnimate(bool on);
  bool animate() const { return timer_.isActive(); }
  // The step the ring has turned to; it moves on while the indicator is on.
  int frame() const { return frame_; }

  QSize sizeHint() const override { return {32, 32}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr int kDots = 12;
  QTimer timer_;
  int frame_ = 0;
};

}  // namespace tw

#include "app/reports/busyindicator.h"

#include <QPainter>
#include <QtMath>

namespace tw {

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  timer_.setInterval(80);
  connect(&timer_, &QTimer::timeout, this, [this] {
    frame_ = (frame_ + 1) % kDots;
    update();
  });
}

void BusyIndicator::setAnimate(bool on) {
  if (on == animate()) return;
  if (on)
    timer_.start();
  else
    timer_.stop();
  update();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
  if (!animate()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double side = qMin(width(), height());
  const double dot = side / 8;
  const double radius = side / 2 - dot;
  p.translate(width() / 2.0, height() / 2.0);
  p.setPen(Qt::NoPen);
  QColor color = palette().color(QPalette::WindowText);
  for (int i = 0; i < kDots; ++i) {
    // The dot at the head is solid, those behind it fade.
    const int behind = (frame_ - i + kDots) % kDots;
    color.setAlphaF(1.0 - behind / double(kDots));
    p.setBrush(color);
    const double angle = 2 * M_PI * i / kDots;
    p.drawEllipse(QPointF(radius * qSin(angle), -radius * qCos(angle)), dot / 2, dot / 2);
  }
}

}  // namespace tw

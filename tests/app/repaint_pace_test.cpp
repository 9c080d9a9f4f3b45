#include "app/repaint_pace.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace tw::test {
namespace {

class PaintCounter : public QWidget {
 public:
  using QWidget::QWidget;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// Marks the child for repainting and hands out events, as a long operation does per step.
int passes(PaintCounter& child, int count) {
  const int before = child.paints;
  for (int i = 0; i < count; ++i) {
    child.update();
    QCoreApplication::processEvents();
  }
  return child.paints - before;
}

TEST(RepaintPace, AHeldWindowRepaintsOncePerIntervalAndAgainWhenReleased) {
  QWidget window;
  auto* child = new PaintCounter(&window);
  child->resize(50, 50);
  RepaintPace pace(&window, 60'000);
  window.show();
  QCoreApplication::processEvents();
  ASSERT_GE(passes(*child, 20), 5) << "without a hold every pass paints";

  {
    RepaintPace::Hold hold(pace);
    // The window painted a moment ago: the interval holds every pass back.
    EXPECT_EQ(passes(*child, 20), 0);
  }
  const int before = child->paints;
  QCoreApplication::processEvents();
  EXPECT_EQ(child->paints, before + 1) << "the release paints what was held back";
}

}  // namespace
}  // namespace tw::test

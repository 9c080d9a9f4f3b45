#pragma once

#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <vector>

namespace tw::reports {

// Lines gathered for one pen and drawn as one path. Horizontal and vertical lines that lie on one
// line and touch or overlap are joined first, so a table's frames (every cell's four sides, the
// neighbours' sides on top of each other) come out as a few long lines: far less to draw and to
// write into a file, and the same to the eye.
class Strokes {
 public:
  explicit Strokes(const QPen& pen) : pen_(pen) {}
  const QPen& pen() const { return pen_; }
  void add(const QLineF& line);
  QPainterPath path() const;

 private:
  struct Run {
    double at;  // the y of a horizontal run, the x of a vertical one
    double from, to;
  };
  static void join(std::vector<Run>& runs);

  QPen pen_;
  std::vector<Run> horizontal_, vertical_;
  std::vector<QLineF> others_;
};

}  // namespace tw::reports

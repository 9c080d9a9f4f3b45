#include "reports/render/strokes.h"

#include <algorithm>

namespace tw::reports {

namespace {
constexpr double kTouch = 0.01;
}

void Strokes::add(const QLineF& line) {
  if (line.y1() == line.y2())
    horizontal_.push_back(
        {line.y1(), std::min(line.x1(), line.x2()), std::max(line.x1(), line.x2())});
  else if (line.x1() == line.x2())
    vertical_.push_back(
        {line.x1(), std::min(line.y1(), line.y2()), std::max(line.y1(), line.y2())});
  else
    others_.push_back(line);
}

void Strokes::join(std::vector<Run>& runs) {
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
    return a.at != b.at ? a.at < b.at : a.from < b.from;
  });
  std::vector<Run> joined;
  for (const Run& r : runs) {
    if (!joined.empty() && joined.back().at == r.at && r.from <= joined.back().to + kTouch)
      joined.back().to = std::max(joined.back().to, r.to);
    else
      joined.push_back(r);
  }
  runs.swap(joined);
}

QPainterPath Strokes::path() const {
  std::vector<Run> h = horizontal_, v = vertical_;
  join(h);
  join(v);
  QPainterPath path;
  for (const Run& r : h) {
    path.moveTo(r.from, r.at);
    path.lineTo(r.to, r.at);
  }
  for (const Run& r : v) {
    path.moveTo(r.at, r.from);
    path.lineTo(r.at, r.to);
  }
  for (const QLineF& l : others_) {
    path.moveTo(l.p1());
    path.lineTo(l.p2());
  }
  return path;
}

}  // namespace tw::reports

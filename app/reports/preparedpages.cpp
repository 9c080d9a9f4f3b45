#include "app/reports/preparedpages.h"

namespace tw {

PreparedPages::PreparedPages(std::shared_ptr<const reports::PreparedReport> report)
    : report_(std::move(report)), painter_(*report_) {}

void PreparedPages::paint(QPainter& painter, int page, double scale) {
  painter_.paint(painter, page, scale);
}

QString PreparedPages::hintAt(int page, const QPointF& point) const {
  const reports::PreparedPage& p = report_->pages[size_t(page)];
  // The topmost object with a hint: items are painted in order, the last one on top.
  int top = -1;
  for (auto it = p.hints.constBegin(); it != p.hints.constEnd(); ++it)
    if (it.key() > top && p.items[size_t(it.key())].rect.normalized().contains(point))
      top = it.key();
  return top < 0 ? QString() : p.hints.value(top);
}

}  // namespace tw

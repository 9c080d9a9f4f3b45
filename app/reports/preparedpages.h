/*
 * Adapts a prepared report to the preview's page interface, reading sizes and hints from the
 * report and leaving the drawing to a page painter.
 */
#pragma once

#include <memory>

#include "app/reports/previewpages.h"
#include "reports/layout/prepared.h"
#include "reports/render/pagepainter.h"

namespace tw {

// The engine's prepared pages as the preview shows them.
class PreparedPages : public PreviewPages {
 public:
  explicit PreparedPages(std::shared_ptr<const reports::PreparedReport> report);

  int pageCount() const override { return int(report_->pages.size()); }
  QSizeF pageSize(int page) const override { return report_->pages[size_t(page)].sizePx(); }
  void paint(QPainter& painter, int page, double scale) override;
  QString hintAt(int page, const QPointF& point) const override;

  const std::shared_ptr<const reports::PreparedReport>& report() const { return report_; }

 private:
  // Must be declared before painter_, which is built from *report_; for the same reason the report
  // must not be null.
  std::shared_ptr<const reports::PreparedReport> report_;
  reports::PagePainter painter_;
};

}  // namespace tw

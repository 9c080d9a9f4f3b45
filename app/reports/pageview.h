#pragma once

#include <QAbstractScrollArea>
#include <memory>
#include <vector>

#include "app/reports/previewpages.h"

namespace tw {

// The pages of a report one below the other, at a zoom, scrolled as one long strip. Only the
// pages that are in view are painted, so a long report shows as fast as a short one.
class PageView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  enum class Fit { None, PageWidth, WholePage };

  explicit PageView(QWidget* parent = nullptr);

  void setPages(std::shared_ptr<PreviewPages> pages);
  const std::shared_ptr<PreviewPages>& pages() const { return pages_; }
  int pageCount() const { return pages_ ? pages_->pageCount() : 0; }

  // The page at the top of the view, from 0; -1 without pages.
  int currentPage() const { return current_; }
  // Scrolls the page's top into view.
  void showPage(int page);

  // Screen pixels per report pixel; 1 is 100 %.
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  // A fit follows the view's size; setting a zoom ends it.
  void setFit(Fit fit);
  Fit fit() const { return fit_; }
  void zoomIn();
  void zoomOut();
  static const std::vector<double>& zoomSteps();

  // The page and the point on it (report pixels) under a point of the viewport; page -1 for none.
  std::pair<int, QPointF> pageAt(const QPoint& viewportPoint) const;
  // The page's rectangle in the viewport's coordinates.
  QRect pageRect(int page) const;

 signals:
  void currentPageChanged(int page);
  void zoomChanged(double zoom);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static constexpr int kGap = 10;  // screen pixels around pages

  // The top of a page on the strip, in screen pixels at the current zoom.
  double pageTop(int page) const;
  double stripHeight() const;
  double stripWidth() const;
  int pageAtStrip(double y) const;
  void applyFit();
  void changeZoom(double zoom);
  void updateScrollBars();
  void followScroll();

  std::shared_ptr<PreviewPages> pages_;
  std::vector<double> heightsBefore_;  // report pixels of the pages above each page
  double widest_ = 0;
  double zoom_ = 1.0;
  Fit fit_ = Fit::PageWidth;
  int current_ = -1;
  bool scrolling_ = false;
};

}  // namespace tw

/*
 * Lays the pages out on one vertical strip and maps between strip, viewport and page coordinates.
 * Page heights are summed once, unscaled, in setPages; positions are then derived from those sums,
 * the zoom and the scroll bars, so a zoom needs no new layout. Zoom changes, whether chosen or
 * fitted, go through changeZoom, which sets the scroll ranges again and returns to the page being
 * read. That page, current_, is moved by showPage on request and by followScroll when the user
 * scrolls, and scrolling_ keeps the two from interfering.
 */
#include "app/reports/pageview.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace tw {

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("PageView"));
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  viewport()->setMouseTracking(true);
  // Always there, so that fitting a page to the width never makes room for it afterwards.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followScroll(); });
}

// Must stay in ascending order: zoomIn takes the first larger step, and zoomOut walks backwards to
// the first smaller one.
const std::vector<double>& PageView::zoomSteps() {
  static const std::vector<double> steps{0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0};
  return steps;
}

// Builds running sums with one entry more than there are pages: heights 1000 and 800 give 0, 1000,
// 1800. The last entry lets pageTop(count) give the strip's end. A null pointer counts as no pages
// and leaves current_ at -1.
void PageView::setPages(std::shared_ptr<PreviewPages> pages) {
  pages_ = std::move(pages);
  heightsBefore_.clear();
  widest_ = 0;
  const int count = pageCount();
  heightsBefore_.reserve(size_t(count) + 1);
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    heightsBefore_.push_back(sum);
    const QSizeF size = pages_->pageSize(i);
    sum += size.height();
    widest_ = std::max(widest_, size.width());
  }
  heightsBefore_.push_back(sum);
  current_ = count > 0 ? 0 : -1;
  applyFit();
  // Needed even after applyFit, which leaves the ranges alone when there is no fit or the zoom
  // stays the same.
  updateScrollBars();
  verticalScrollBar()->setValue(0);
  viewport()->update();
  // Sent even if the index is the same as before, because the page count may have changed and
  // listeners show it too.
  emit currentPageChanged(current_);
}

// Gaps keep their size at any zoom. With a page of 1000 above it and zoom 0.5, page 1 starts at 10
// * 2 + 1000 * 0.5 = 520. The page may equal the count, which gives the strip's height with its
// closing gap.
double PageView::pageTop(int page) const {
  return kGap * (page + 1) + heightsBefore_[size_t(page)] * zoom_;
}

double PageView::stripHeight() const {
  const int count = pageCount();
  return count == 0 ? 0 : pageTop(count);
}

double PageView::stripWidth() const {
  return widest_ * zoom_ + 2 * kGap;
}

// A point in the gap below a page still yields that page, and one above the first page yields 0,
// so callers that need a real hit must test the rectangle.
int PageView::pageAtStrip(double y) const {
  const int count = pageCount();
  if (count == 0) return -1;
  // The last page whose top is at or above y.
  int lo = 0, hi = count - 1;
  while (lo < hi) {
    // Rounded up, because lo = mid would otherwise loop forever once hi is lo + 1.
    const int mid = (lo + hi + 1) / 2;
    if (pageTop(mid) <= y)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

QRect PageView::pageRect(int page) const {
  const QSizeF size = pages_->pageSize(page) * zoom_;
  const double width = viewport()->width();
  // Pages narrower than the view stand in its middle.
  const double left = stripWidth() <= width ? (width - size.width()) / 2 : kGap;
  return QRectF(left - horizontalScrollBar()->value(), pageTop(page) - verticalScrollBar()->value(),
                size.width(), size.height())
      .toAlignedRect();
}

std::pair<int, QPointF> PageView::pageAt(const QPoint& point) const {
  const int page = pageAtStrip(point.y() + verticalScrollBar()->value());
  if (page < 0) return {-1, {}};
  const QRect rect = pageRect(page);
  if (!rect.contains(point)) return {-1, {}};
  // Back to report pixels: 50 screen pixels from the corner at zoom 0.5 are 100 on the page.
  return {page, QPointF(point - rect.topLeft()) / zoom_};
}

void PageView::showPage(int page) {
  const int count = pageCount();
  if (count == 0) return;
  // Lets callers step past either end: -1 becomes the first page and count becomes the last.
  page = std::clamp(page, 0, count - 1);
  // setValue calls followScroll before it returns. Near the strip's end the bar stops short of the
  // wanted top, and followScroll could then choose an earlier page; the flag keeps the requested
  // one current.
  scrolling_ = true;
  verticalScrollBar()->setValue(int(std::lround(pageTop(page) - kGap)));
  scrolling_ = false;
  viewport()->update();
  if (page != current_) {
    current_ = page;
    emit currentPageChanged(current_);
  }
}

void PageView::followScroll() {
  viewport()->update();
  if (scrolling_ || pageCount() == 0) return;
  // The page that fills the upper part of the view is the one being read.
  const double y = verticalScrollBar()->value() + viewport()->height() / 3.0;
  int page = pageAtStrip(y);
  // At the very top several small pages may lie above the one-third mark. With pages 100 high in a
  // view of 900, the mark at 300 falls on page 2, though reading starts at page 0.
  if (verticalScrollBar()->value() == 0) page = 0;
  if (page != current_) {
    current_ = page;
    emit currentPageChanged(current_);
  }
}

void PageView::setZoom(double zoom) {
  // Cleared before the zoom changes, so that receivers of zoomChanged already see that no fit
  // applies.
  fit_ = Fit::None;
  changeZoom(zoom);
}

void PageView::setFit(Fit fit) {
  fit_ = fit;
  applyFit();
}

void PageView::zoomIn() {
  // The tolerance keeps a zoom that equals a step, give or take rounding, from choosing that step
  // again. From 0.8 the next is 1.0; at 4.0 or above nothing happens.
  for (double step : zoomSteps())
    if (step > zoom_ + 1e-6) return setZoom(step);
}

void PageView::zoomOut() {
  const auto& steps = zoomSteps();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    if (*it < zoom_ - 1e-6) return setZoom(*it);
}

// Fits the current page, not the widest one. With 820 pixels of view and the bar visible, 800
// remain, so a page 400 wide gets zoom 2.
void PageView::applyFit() {
  if (fit_ == Fit::None || pageCount() == 0) return;
  const QSizeF page = pages_->pageSize(std::max(current_, 0));
  if (page.isEmpty()) return;
  // The scroll bar takes room from the view when it appears; leave it that room from the start.
  const double width =
      viewport()->width() - 2 * kGap -
      (verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width());
  const double height = viewport()->height() - 2 * kGap;
  double zoom = width / page.width();
  if (fit_ == Fit::WholePage) zoom = std::min(zoom, height / page.height());
  changeZoom(std::max(zoom, 0.05));
}

void PageView::changeZoom(double zoom) {
  zoom = std::clamp(zoom, 0.05, 8.0);
  if (std::abs(zoom - zoom_) < 1e-9) return;
  // Remembered first: new scroll ranges can move the bar's value, and followScroll would then
  // change current_ before showPage restores it.
  const int page = current_;
  zoom_ = zoom;
  updateScrollBars();
  if (page >= 0) showPage(page);
  viewport()->update();
  emit zoomChanged(zoom_);
}

void PageView::updateScrollBars() {
  const QSize view = viewport()->size();
  verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(stripHeight())) - view.height()));
  verticalScrollBar()->setPageStep(view.height());
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(stripWidth())) - view.width()));
  horizontalScrollBar()->setPageStep(view.width());
  horizontalScrollBar()->setSingleStep(20);
}

void PageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Done before applyFit, which returns early without a fit; the ranges depend on the view's size
  // in either case.
  updateScrollBars();
  applyFit();
}

void PageView::paintEvent(QPaintEvent* event) {
  if (pageCount() == 0) return;
  QPainter p(viewport());
  const QRect dirty = event->rect();
  // The exposed rows, moved onto the strip, bound the pages to paint. Those whose rectangle misses
  // the exposed area, such as when only a gap shows, are skipped below.
  const int first = pageAtStrip(verticalScrollBar()->value() + dirty.top());
  const int last = pageAtStrip(verticalScrollBar()->value() + dirty.bottom());
  for (int page = first; page <= last; ++page) {
    const QRect rect = pageRect(page);
    if (!rect.intersects(dirty)) continue;
    p.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 80));
    p.fillRect(rect, Qt::white);
    // Saved for each page, so that the clip and the shift to its corner do not carry over to the
    // next.
    p.save();
    p.setClipRect(rect.intersected(dirty));
    p.translate(rect.topLeft());
    pages_->paint(p, page, zoom_);
    p.restore();
  }
}

void PageView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    if (event->angleDelta().y() > 0)
      zoomIn();
    else if (event->angleDelta().y() < 0)
      zoomOut();
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

void PageView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Home:
      if (event->modifiers() & Qt::ControlModifier) return showPage(0);
      break;
    case Qt::Key_End:
      if (event->modifiers() & Qt::ControlModifier) return showPage(pageCount() - 1);
      break;
    case Qt::Key_PageDown:
      return showPage(current_ + 1);
    case Qt::Key_PageUp:
      return showPage(current_ - 1);
    default:
      break;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

bool PageView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    // The position is already in viewport coordinates, since this handler receives the viewport's
    // events.
    const auto [page, point] = pageAt(help->pos());
    const QString hint = page >= 0 ? pages_->hintAt(page, point) : QString();
    if (hint.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), hint, viewport());
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace tw

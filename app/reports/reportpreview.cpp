/*
 * Builds the control strip above the page view and keeps the two in step. Controls act on the
 * view, and the view's signals come back through showCurrent and showZoom to refresh the controls,
 * so scrolling or resizing updates them as well. The view owns the page and zoom state; the
 * controls merely mirror it. Signal blockers in the refresh methods stop these updates from being
 * taken for user input.
 */
#include "app/reports/reportpreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace tw {

namespace {

// Returned without a parent; the layout it is added to gives it one.
QToolButton* tool(QStyle::StandardPixmap icon, const QString& text, const char* name) {
  auto* b = new QToolButton;
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(b->style()->standardIcon(icon));
  b->setToolTip(text);
  b->setAutoRaise(true);
  return b;
}

QToolButton* tool(const QString& caption, const QString& text, const char* name) {
  auto* b = new QToolButton;
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setToolTip(text);
  b->setAutoRaise(true);
  return b;
}

// Entries of the zoom box before the percentages.
constexpr int kPageWidthEntry = 0;
constexpr int kWholePageEntry = 1;
// These indexes must match the order in which the constructor fills the box: two fits first, then
// the steps.
constexpr int kFirstStepEntry = 2;

}  // namespace

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frxPreview1"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 2, 4, 2);
  firstButton = tool(QStyle::SP_MediaSkipBackward, QStringLiteral("Первая страница"), "first");
  priorButton = tool(QStyle::SP_MediaSeekBackward, QStringLiteral("Предыдущая страница"), "prior");
  pageBox = new QSpinBox;
  pageBox->setObjectName(QStringLiteral("pageBox"));
  pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
  pageBox->setAlignment(Qt::AlignCenter);
  // Without this, typing 12 would jump to page 1 on the way.
  pageBox->setKeyboardTracking(false);
  pageBox->setMinimumWidth(60);
  countLabel = new QLabel;
  countLabel->setObjectName(QStringLiteral("countLabel"));
  nextButton = tool(QStyle::SP_MediaSeekForward, QStringLiteral("Следующая страница"), "next");
  lastButton = tool(QStyle::SP_MediaSkipForward, QStringLiteral("Последняя страница"), "last");
  zoomOutButton = tool(QStringLiteral("−"), QStringLiteral("Уменьшить"), "zoomOut");
  zoomBox = new QComboBox;
  zoomBox->setObjectName(QStringLiteral("zoomBox"));
  zoomBox->addItem(QStringLiteral("По ширине"));
  zoomBox->addItem(QStringLiteral("Страница целиком"));
  // Each step is stored as item data next to its rounded text. chooseZoom reads the number from
  // there, and showZoom searches by it.
  for (double step : PageView::zoomSteps())
    zoomBox->addItem(QString::number(std::lround(step * 100)) + QLatin1Char('%'), step);
  zoomInButton = tool(QStringLiteral("+"), QStringLiteral("Увеличить"), "zoomIn");
  for (QWidget* w : std::initializer_list<QWidget*>{firstButton, priorButton, pageBox, countLabel,
                                                    nextButton, lastButton})
    bar->addWidget(w);
  bar->addSpacing(20);
  for (QWidget* w : std::initializer_list<QWidget*>{zoomOutButton, zoomBox, zoomInButton})
    bar->addWidget(w);
  bar->addStretch();
  // The bar has no parent until now; adding it makes the controls placed in it children of this
  // widget.
  column->addLayout(bar);

  view = new PageView;
  column->addWidget(view, 1);

  connect(firstButton, &QToolButton::clicked, this, [this] { first(); });
  connect(priorButton, &QToolButton::clicked, this, [this] { prior(); });
  connect(nextButton, &QToolButton::clicked, this, [this] { next(); });
  connect(lastButton, &QToolButton::clicked, this, [this] { last(); });
  // The box counts from 1 and the view from 0. The comparison avoids scrolling back to the top of
  // a page that is already current.
  connect(pageBox, &QSpinBox::valueChanged, this, [this](int number) {
    if (number - 1 != view->currentPage()) view->showPage(number - 1);
  });
  connect(zoomOutButton, &QToolButton::clicked, view, &PageView::zoomOut);
  connect(zoomInButton, &QToolButton::clicked, view, &PageView::zoomIn);
  // activated reports choices by the user, not index changes made in code, so showZoom does not
  // lead back into chooseZoom.
  connect(zoomBox, &QComboBox::activated, this, &ReportPreview::chooseZoom);
  connect(view, &PageView::currentPageChanged, this, &ReportPreview::showCurrent);
  connect(view, &PageView::zoomChanged, this, &ReportPreview::showZoom);
  // Nothing has been signalled yet, so the empty state is set by hand: range 0 to 0, with the page
  // controls disabled.
  showCurrent(-1);
  showZoom();
}

void ReportPreview::setPages(std::shared_ptr<PreviewPages> pages) {
  view->setPages(std::move(pages));
  showCurrent(view->currentPage());
}

// For page index 2 of 5 the box shows 3 in a range of 1 to 5 and all four buttons work. Without
// pages, -1 turns into 0 and the buttons are disabled.
void ReportPreview::showCurrent(int page) {
  const int count = view->pageCount();
  const QSignalBlocker quiet(pageBox);
  // The range comes before the value, because a spin box cuts a value to the range it has at that
  // moment.
  pageBox->setRange(count > 0 ? 1 : 0, count);
  pageBox->setValue(page + 1);
  pageBox->setEnabled(count > 0);
  countLabel->setText(QStringLiteral("из ") + QString::number(count));
  firstButton->setEnabled(page > 0);
  priorButton->setEnabled(page > 0);
  nextButton->setEnabled(page + 1 < count);
  lastButton->setEnabled(page + 1 < count);
}

// A fit is shown by its name, whatever zoom it produced; a percentage appears when no fit applies.
void ReportPreview::showZoom() {
  const QSignalBlocker quiet(zoomBox);
  switch (view->fit()) {
    case PageView::Fit::PageWidth:
      zoomBox->setCurrentIndex(kPageWidthEntry);
      return;
    case PageView::Fit::WholePage:
      zoomBox->setCurrentIndex(kWholePageEntry);
      return;
    case PageView::Fit::None:
      break;
  }
  // A zoom taken from the steps is found by its number. Another one, say 0.83, has no entry, so
  // index -1 makes the box show the placeholder, here 83%.
  const int step = zoomBox->findData(view->zoom());
  if (step >= 0) {
    zoomBox->setCurrentIndex(step);
  } else {
    zoomBox->setPlaceholderText(QString::number(std::lround(view->zoom() * 100)) +
                                QLatin1Char('%'));
    zoomBox->setCurrentIndex(-1);
  }
}

void ReportPreview::chooseZoom(int index) {
  if (index == kPageWidthEntry)
    view->setFit(PageView::Fit::PageWidth);
  else if (index == kWholePageEntry)
    view->setFit(PageView::Fit::WholePage);
  else if (index >= kFirstStepEntry)
    view->setZoom(zoomBox->itemData(index).toDouble());
  // The view sends no zoomChanged when the zoom stays the same, so the box is refreshed here as
  // well.
  showZoom();
}

}  // namespace tw

#pragma once

#include <QWidget>
#include <memory>

#include "app/reports/pageview.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;

namespace tw {

// The report window's preview: the pages with a strip of page and zoom controls above them.
class ReportPreview : public QWidget {
  Q_OBJECT
 public:
  explicit ReportPreview(QWidget* parent = nullptr);

  // Shows pages from the first; nullptr shows none.
  void setPages(std::shared_ptr<PreviewPages> pages);
  const std::shared_ptr<PreviewPages>& pages() const { return view->pages(); }
  int pageCount() const { return view->pageCount(); }
  // From 0; -1 without pages.
  int currentPage() const { return view->currentPage(); }

  void first() { view->showPage(0); }
  void prior() { view->showPage(view->currentPage() - 1); }
  void next() { view->showPage(view->currentPage() + 1); }
  void last() { view->showPage(view->pageCount() - 1); }

  PageView* view = nullptr;
  QToolButton* firstButton = nullptr;
  QToolButton* priorButton = nullptr;
  QSpinBox* pageBox = nullptr;  // the current page's number, from 1
  QLabel* countLabel = nullptr;
  QToolButton* nextButton = nullptr;
  QToolButton* lastButton = nullptr;
  QToolButton* zoomOutButton = nullptr;
  QComboBox* zoomBox = nullptr;
  QToolButton* zoomInButton = nullptr;

 private:
  void showCurrent(int page);
  void showZoom();
  void chooseZoom(int index);
};

}  // namespace tw

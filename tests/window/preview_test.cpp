// The preview: pages painted only when in view, page navigation, zoom and hints; the busy
// indicator and the export options dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <set>

#include "app/reports/busyindicator.h"
#include "app/reports/exportoptionsdialog.h"
#include "app/reports/preparedpages.h"
#include "app/reports/reportpreview.h"

namespace tw {
namespace {

constexpr QSizeF kA4(793.7, 1122.5);  // pixels at 96 dpi

// Pages that record which of them were painted.
class CountingPages : public PreviewPages {
 public:
  explicit CountingPages(int count) : count_(count) {}
  int pageCount() const override { return count_; }
  QSizeF pageSize(int) const override { return kA4; }
  // A set counts a page once however often it is painted, and its first element is the lowest page
  // painted.
  void paint(QPainter&, int page, double) override { painted.insert(page); }
  // Every page has the same hint area, x from 100 to 300 and y from 100 to 150 in page
  // coordinates. The text carries the page number counted from 1.
  QString hintAt(int page, const QPointF& point) const override {
    return QRectF(100, 100, 200, 50).contains(point) ? QStringLiteral("hint %1").arg(page + 1)
                                                     : QString();
  }
  std::set<int> painted;

 private:
  int count_;
};

class PreviewTest : public ::testing::Test {
 protected:
  // The fixed size bounds how many pages fit in view. The wait matters because a window that is
  // not yet exposed may not paint, which would leave the painted set empty.
  PreviewTest() {
    preview.resize(1000, 700);
    preview.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview));
  }

  // The pages are shared with the preview, so a test can go on reading what was painted. On return
  // the set holds the pages of one full repaint only.
  std::shared_ptr<CountingPages> show(int count) {
    auto pages = std::make_shared<CountingPages>(count);
    preview.setPages(pages);
    paint(*pages);
    return pages;
  }

  // Clearing first drops pages recorded by earlier paints. repaint() paints at once, while
  // update() would wait for the event loop and leave the set empty on return.
  void paint(CountingPages& pages) {
    pages.painted.clear();
    preview.view->viewport()->repaint();
  }

  ReportPreview preview;
};

TEST_F(PreviewTest, OnlyThePagesInViewArePainted) {
  auto pages = show(2000);
  EXPECT_EQ(preview.countLabel->text(), QStringLiteral("из 2000"));
  EXPECT_FALSE(pages->painted.empty());
  // At fit to width a page almost 1000 pixels wide is about 1400 high, twice the window's height.
  // So at most two pages can meet in the view.
  EXPECT_LE(pages->painted.size(), 2u);
  EXPECT_EQ(*pages->painted.begin(), 0);

  // The box counts from 1 and currentPage() from 0, so 1000 here means page 999 below.
  preview.pageBox->setValue(1000);
  paint(*pages);
  EXPECT_EQ(preview.currentPage(), 999);
  EXPECT_LE(pages->painted.size(), 2u);
  EXPECT_EQ(*pages->painted.begin(), 999);
}

TEST_F(PreviewTest, NavigationMovesThroughThePages) {
  show(5);
  // The steps run in order and each starts where the one before ended: "prior" gives 3 only
  // because "last" went to 4. Adding or moving a step changes the pages expected after it.
  struct Step {
    const char* what;
    std::function<void()> act;
    int page;
  };
  const Step steps[] = {
      {"last", [&] { preview.lastButton->click(); }, 4},
      {"prior", [&] { preview.priorButton->click(); }, 3},
      {"first", [&] { preview.firstButton->click(); }, 0},
      {"next", [&] { preview.nextButton->click(); }, 1},
      {"page box", [&] { preview.pageBox->setValue(3); }, 2},
      {"page down", [&] { QTest::keyClick(preview.view, Qt::Key_PageDown); }, 3},
      {"ctrl+home", [&] { QTest::keyClick(preview.view, Qt::Key_Home, Qt::ControlModifier); }, 0},
      {"scrolled to the end",
       [&] {
         // Moves the bar directly, without a navigation control, so the current page has to follow
         // the scroll position.
         QScrollBar* bar = preview.view->verticalScrollBar();
         bar->setValue(bar->maximum());
       },
       4},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(preview.currentPage(), s.page) << s.what;
    EXPECT_EQ(preview.pageBox->value(), s.page + 1) << s.what;
    // With five pages, "first" is off only on page 0 and "last" only on page 4. On the pages
    // between, both are on.
    EXPECT_EQ(preview.firstButton->isEnabled(), s.page > 0) << s.what;
    EXPECT_EQ(preview.lastButton->isEnabled(), s.page < 4) << s.what;
  }
}

TEST_F(PreviewTest, ZoomFitsTheWidthTheWholePageOrAStep) {
  show(3);
  PageView* view = preview.view;
  // Fit to width at first: the page spans the view less its gaps.
  EXPECT_EQ(preview.zoomBox->currentText(), QStringLiteral("По ширине"));
  // The 20 pixels are the gaps on both sides together, and the tolerance of 2 allows for rounding
  // to whole pixels.
  EXPECT_NEAR(view->pageRect(0).width(), view->viewport()->width() - 20, 2);

  preview.zoomBox->setCurrentIndex(1);
  // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice. The test
  // emits it to act as the user, here and at each later choice of zoom.
  emit preview.zoomBox->activated(1);
  EXPECT_LE(view->pageRect(0).height(), view->viewport()->height() - 20 + 1);

  const int hundred = preview.zoomBox->findText(QStringLiteral("100%"));
  preview.zoomBox->setCurrentIndex(hundred);
  emit preview.zoomBox->activated(hundred);
  EXPECT_DOUBLE_EQ(view->zoom(), 1.0);
  EXPECT_NEAR(view->pageRect(0).width(), kA4.width(), 1);

  preview.zoomInButton->click();
  EXPECT_DOUBLE_EQ(view->zoom(), 1.5);
  EXPECT_EQ(preview.zoomBox->currentText(), QStringLiteral("150%"));
  // An angle of -120 is one notch towards the user. With Ctrl held it lowers the zoom by a step,
  // and two of them take it from 150% to 75%.
  QWheelEvent down(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &down);
  QApplication::sendEvent(view->viewport(), &down);
  EXPECT_DOUBLE_EQ(view->zoom(), 0.75);
  // A plain wheel scrolls instead.
  QWheelEvent plain(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &plain);
  EXPECT_DOUBLE_EQ(view->zoom(), 0.75);
  EXPECT_GT(view->verticalScrollBar()->value(), 0);
}

TEST_F(PreviewTest, HintsShowAsToolTipsWhereTheirObjectsAre) {
  show(2);
  PageView* view = preview.view;
  // At 100% an offset from the page's corner equals the page coordinate, so the points below can
  // be compared with the hint area directly.
  preview.zoomBox->setCurrentIndex(preview.zoomBox->findText(QStringLiteral("100%")));
  emit preview.zoomBox->activated(preview.zoomBox->currentIndex());
  const QRect page = view->pageRect(0);
  const auto tip = [&](const QPoint& at) {
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    // Visibility is tested first, so that an absent tip gives an empty string.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  // The point without a hint is tried first, while no tip is up. Its offset of 50 lies before the
  // area's start at 100, while (150, 120) lies inside.
  EXPECT_EQ(tip(page.topLeft() + QPoint(50, 50)), QString());
  EXPECT_EQ(tip(page.topLeft() + QPoint(150, 120)), QStringLiteral("hint 1"));
}

TEST(PreparedPagesTest, TheTopmostObjectsHintIsShown) {
  auto report = std::make_shared<reports::PreparedReport>();
  reports::PreparedPage page;
  page.sizeMm = QSizeF(210, 297);
  for (const QRectF& rect :
       {QRectF(0, 0, 100, 100), QRectF(50, 50, 100, 100), QRectF(300, 300, 10, 10)}) {
    reports::PreparedItem item;
    item.rect = rect;
    page.items.push_back(item);
  }
  // The key is the item's index on the page. Item 2 gets no hint, which is the case tested last.
  page.hints.insert(0, QStringLiteral("under"));
  page.hints.insert(1, QStringLiteral("over"));
  report->pages.push_back(page);
  PreparedPages pages(report);
  EXPECT_EQ(pages.hintAt(0, QPointF(10, 10)), QStringLiteral("under"));
  // The point lies in both the first rectangle, 0 to 100, and the second, 50 to 150. The item
  // added later counts as the upper one and wins.
  EXPECT_EQ(pages.hintAt(0, QPointF(75, 75)), QStringLiteral("over"));
  EXPECT_EQ(pages.hintAt(0, QPointF(305, 305)), QString());
}

TEST(BusyIndicatorTest, TurnsWhileOnAndStandsStillWhileOff) {
  BusyIndicator indicator;
  indicator.show();
  indicator.setAnimate(true);
  const int start = indicator.frame();
  // qWait() keeps the event loop running, so timers can fire. A plain sleep would hold the frame
  // still.
  QTest::qWait(300);
  EXPECT_NE(indicator.frame(), start);
  indicator.setAnimate(false);
  const int stopped = indicator.frame();
  QTest::qWait(200);
  EXPECT_EQ(indicator.frame(), stopped);
}

TEST(ExportOptionsTest, PageListsAreNumbersAndRanges) {
  // Blanks around numbers and commas are allowed, and a range may lack its end, as in "7-", but
  // not its start. An empty entry, an empty text or another separator makes the whole list
  // invalid.
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"1", true},   {"1,3-5", true}, {" 2 - 4 , 7 ", true}, {"7-", true},  {"", false},
               {"-3", false}, {"1,,2", false}, {"a", false},          {"1;2", false}};
  for (const auto& c : cases) EXPECT_EQ(isPageList(QString::fromLatin1(c.text)), c.ok) << c.text;
}

TEST(ExportOptionsTest, TheChoiceIsAllTheCurrentOrTheListedPages) {
  Dialogs::ExportRequest request{QStringLiteral("PDF"), 9, 4, {}, false};
  ExportOptionsDialog dialog(request);
  // An ASSERT, because the check box is used further down. It exists for PDF but is null for RTF,
  // so code using the dialog must test the pointer.
  ASSERT_NE(dialog.openAfter, nullptr);
  EXPECT_TRUE(dialog.allPages->isChecked());
  // An empty page list stands for all pages.
  EXPECT_TRUE(dialog.choice().pages.isEmpty());
  dialog.currentPage->setChecked(true);
  EXPECT_EQ(dialog.choice().pages, QStringLiteral("4"));
  QPushButton* ok = dialog.buttons->button(QDialogButtonBox::Ok);
  // Typing in the field must by itself select the option for listed pages. The field then holds
  // "2-", a valid open range, so Ok stays on.
  QTest::keyClicks(dialog.pagesText, QStringLiteral("2-"));
  EXPECT_TRUE(dialog.somePages->isChecked());
  EXPECT_TRUE(ok->isEnabled());
  // The keys add to the text, giving "2-,x", whose second entry is no number.
  QTest::keyClicks(dialog.pagesText, QStringLiteral(",x"));
  EXPECT_FALSE(ok->isEnabled());
  dialog.pagesText->setText(QStringLiteral("1, 3-5"));
  dialog.openAfter->setChecked(true);
  // The blank typed after the comma is dropped, so the choice holds the list without spaces.
  EXPECT_EQ(dialog.choice().pages, QStringLiteral("1,3-5"));
  EXPECT_TRUE(dialog.choice().openAfter);

  ExportOptionsDialog rtf({QStringLiteral("RTF"), 2, 1, {}, false});
  EXPECT_EQ(rtf.openAfter, nullptr);
}

}  // namespace
}  // namespace tw

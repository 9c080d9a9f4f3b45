// The engine as the report window uses it: preparing, the pages it keeps, painting a page.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "reports/render/pagepainter.h"
#include "tests/reports/report_fixture.h"

namespace tw::reports {
namespace {

using test::band;
using test::memo;

QByteArray numbersReport() {
  return test::reportXml(band("TfrxMasterData", "MasterData1", 10, 20,
                              memo("N", 0, 0, 200, 20, "[ds.\"n\"]"), "DataSet=\"ds\""));
}

TEST(Engine, ASecondPreparationWhileOneRunsIsRefused) {
  auto ds = test::numberRows(120);
  ReportEngine engine;
  engine.addDataset(&ds);
  engine.setDefinition(ReportTemplate::fromXml(numbersReport()));
  PrepareResult inner;
  std::vector<int> pages;
  const PrepareResult outer = engine.prepareReport([&](int done) {
    EXPECT_TRUE(engine.isPreparing());
    pages.push_back(done);
    if (done == 1) inner = engine.prepareReport();
    return true;
  });
  EXPECT_TRUE(outer.ok) << outer.errors.join('\n').toStdString();
  EXPECT_FALSE(inner.ok);
  EXPECT_EQ(inner.errors, QStringList{"A report is being prepared already"});
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(engine.isPreparing());
  EXPECT_EQ(engine.pageCount(), 3);
}

TEST(Engine, NewPreparationDropsThePagesButNotWhatACallerStillHolds) {
  auto ds = test::numberRows(10);
  ReportEngine engine;
  engine.addDataset(&ds);
  engine.setDefinition(ReportTemplate::fromXml(numbersReport()));
  ASSERT_TRUE(engine.prepareReport().ok);
  const std::shared_ptr<const PreparedReport> shown = engine.preparedReport();

  // A preparation stopped by its hook, and one of a template that fails, leave no pages.
  EXPECT_FALSE(engine.prepareReport([](int) { return false; }).ok);
  EXPECT_EQ(engine.preparedReport(), nullptr);
  engine.setDefinition(ReportTemplate::fromXml(
      test::reportXml(band("TfrxReportTitle", "RT", 0, 20, memo("M", 0, 0, 100, 20, "[Nope]")))));
  EXPECT_FALSE(engine.prepareReport().ok);
  EXPECT_EQ(engine.pageCount(), 0);
  // The preview's copy is untouched.
  EXPECT_EQ(test::pageTexts(*shown, 0).size(), 10);
}

TEST(Engine, DatasetsAreFoundByNameAndReplacedByName) {
  auto first = test::numberRows(1);
  auto second = test::numberRows(2);
  ReportEngine engine;
  engine.addDataset(&first);
  engine.addDataset(&second);
  EXPECT_EQ(engine.datasets().size(), 1u);
  EXPECT_EQ(engine.dataset(QStringLiteral("DS")), &second);
  engine.removeDataset(QStringLiteral("ds"));
  EXPECT_EQ(engine.dataset(QStringLiteral("ds")), nullptr);
}

// The box around the dark pixels of an image.
QRect inkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128)
        box |= QRect(x, y, 1, 1);
  return box;
}

TEST(Engine, PagePaintsItsItemsAtAnyScaleAndNothingBehindThem) {
  const QByteArray xml =
      test::reportXml(band("TfrxReportTitle", "RT", 0, 40,
                           memo("M", 100, 10, 200, 20, "WWWW", "Font.Height=\"-16\"") +
                               "<TfrxLineView Name=\"L\" Left=\"100\" Top=\"35\" Width=\"200\" "
                               "Height=\"0\" Frame.Width=\"2\"/>"));
  auto report = test::prepare(xml, {});
  ASSERT_TRUE(report);
  const PreparedItem* text = test::findText(*report, 0, QStringLiteral("WWWW"));
  ASSERT_NE(text, nullptr);
  for (const double scale : {1.0, 2.5}) {
    const QSizeF page = report->pages[0].sizePx() * scale;
    QImage image(page.toSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PagePainter(*report).paint(painter, 0, scale);
    painter.end();
    const QRect ink = inkBox(image);
    const QRectF line(text->rect.left() * scale, (35 + 37.8) * scale, 200 * scale, 2 * scale);
    // The text lies in its box, the line under it; outside them the page stays untouched.
    EXPECT_GE(ink.left(), text->rect.left() * scale - 1) << scale;
    EXPECT_LE(ink.right(), line.right() + 1) << scale;
    EXPECT_GE(ink.top(), text->rect.top() * scale) << scale;
    EXPECT_NEAR(ink.bottom(), line.bottom(), 2 * scale) << scale;
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0) << scale;
  }
}

}  // namespace
}  // namespace tw::reports

// Laying templates out into pages.
#include <gtest/gtest.h>

#include "reports/layout/textmetrics.h"
#include "reports/template/units.h"
#include "tests/reports/report_fixture.h"

namespace tw::reports {
namespace {

using test::band;
using test::memo;

constexpr double kPageHeight = 297 * units::kPixelsPerMm;
constexpr double kMargin = 10 * units::kPixelsPerMm;

TEST(Layout, PageBreaksRepeatThePageHeaderAndCountThePages) {
  auto ds = test::numberRows(100);
  const QByteArray xml = test::reportXml(
      band("TfrxPageHeader", "PageHeader1", 0, 30, memo("H", 0, 0, 200, 20, "Header")) +
      band("TfrxMasterData", "MasterData1", 50, 20, memo("N", 0, 0, 200, 20, "[ds.\"n\"]"),
           "DataSet=\"ds\" DataSetName=\"ds\"") +
      band("TfrxPageFooter", "PageFooter1", 100, 20,
           memo("F", 0, 0, 200, 20, "Page [Page#] of [TotalPages#]")));
  auto report = test::prepare(xml, {&ds});
  // 1046.9 px between the margins, less header and footer, holds 49 rows of 20 px.
  ASSERT_EQ(report->pages.size(), 3u);
  for (int p = 0; p < 3; ++p) {
    const QStringList texts = test::pageTexts(*report, p);
    EXPECT_EQ(texts.first(), QStringLiteral("Header")) << p;
    EXPECT_EQ(texts.last(), QStringLiteral("Page %1 of 3").arg(p + 1)) << p;
  }
  EXPECT_EQ(test::pageTexts(*report, 0)[1], QStringLiteral("1"));
  EXPECT_EQ(test::pageTexts(*report, 0)[49], QStringLiteral("49"));
  EXPECT_EQ(test::pageTexts(*report, 1)[1], QStringLiteral("50"));
  EXPECT_EQ(test::pageTexts(*report, 2).mid(1, 2), (QStringList{"99", "100"}));
  // The footer sits on the bottom margin, the first row right under the header.
  EXPECT_NEAR(test::findText(*report, 0, QStringLiteral("Page 1 of 3"))->rect.bottom(),
              kPageHeight - kMargin, 0.01);
  EXPECT_NEAR(test::findText(*report, 1, QStringLiteral("50"))->rect.top(), kMargin + 30, 0.01);
}

TEST(Layout, PageCountInAStretchedTextNeedsTheSecondLayoutAndAgrees) {
  auto ds = test::numberRows(60);
  const auto footer = [](const QString& more) {
    return band("TfrxPageFooter", "PageFooter1", 100, 20,
                memo("F", 0, 0, 200, 20, "[Page] / [TotalPages]", more), "Stretched=\"True\"");
  };
  const QString rows = band("TfrxMasterData", "MasterData1", 50, 20,
                            memo("N", 0, 0, 200, 20, "[ds.\"n\"]"), "DataSet=\"ds\"");
  auto deferred = test::prepare(test::reportXml(rows + footer(QString())), {&ds});
  auto twoPasses =
      test::prepare(test::reportXml(rows + footer("StretchMode=\"smActualHeight\"")), {&ds});
  ASSERT_EQ(deferred->pages.size(), 2u);
  EXPECT_EQ(test::joined(test::allTexts(*deferred)), test::joined(test::allTexts(*twoPasses)));
  EXPECT_EQ(test::pageTexts(*twoPasses, 1).last(), QStringLiteral("2 / 2"));
}

TEST(Layout, GroupsPrintHeadersAndFootersWithTheirSums) {
  test::ListDataset ds(QStringLiteral("ds"), {QStringLiteral("grp"), QStringLiteral("amount")},
                       {{"A", 1.5}, {"A", 2.5}, {"B", 3}, {"C", 4}, {"C", 5.25}});
  const QString sum =
      QStringLiteral("DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2f\"");
  const QByteArray xml = test::reportXml(
      band("TfrxGroupHeader", "GH", 10, 20, memo("G", 0, 0, 200, 20, "Group [ds.\"grp\"]"),
           "Condition=\"ds.&#34;grp&#34;\"") +
      band("TfrxMasterData", "MasterData1", 40, 20, memo("A", 0, 0, 200, 20, "[ds.\"amount\"]"),
           "DataSet=\"ds\"") +
      band("TfrxGroupFooter", "GF", 70, 20,
           memo("S", 0, 0, 300, 20,
                "[ds.\"grp\"]: [SUM(<ds.\"amount\">,MasterData1)] in [COUNT(MasterData1)]", sum)) +
      band("TfrxReportSummary", "RS", 100, 20,
           memo("T", 0, 0, 300, 20,
                "Total [SUM(<ds.\"amount\">,MasterData1)] max [MAX(<ds.\"amount\">)]", sum)));
  auto report = test::prepare(xml, {&ds});
  EXPECT_EQ(test::joined(test::allTexts(*report)),
            test::joined(QStringList{"Group A", "1.5", "2.5", "A: 4.00 in 2.00", "Group B", "3",
                                     "B: 3.00 in 1.00", "Group C", "4", "5.25", "C: 9.25 in 2.00",
                                     "Total 16.25 max 5.25"}));
}

TEST(Layout, NestedGroupsCloseInnerToOuter) {
  test::ListDataset ds(QStringLiteral("ds"), {QStringLiteral("a"), QStringLiteral("b")},
                       {{"x", 1}, {"x", 1}, {"x", 2}, {"y", 2}});
  const QByteArray xml = test::reportXml(
      band("TfrxGroupHeader", "Outer", 10, 20, memo("O", 0, 0, 100, 20, "<[ds.\"a\"]"),
           "Condition=\"&lt;ds.&#34;a&#34;&gt;\"") +
      band("TfrxGroupHeader", "Inner", 30, 20, memo("I", 0, 0, 100, 20, "<<[ds.\"b\"]"),
           "Condition=\"ds.&#34;b&#34;\"") +
      band("TfrxMasterData", "MasterData1", 50, 20, memo("R", 0, 0, 100, 20, "[Line]/[Line#]"),
           "DataSet=\"ds\"") +
      band("TfrxGroupFooter", "InnerEnd", 70, 20, memo("IE", 0, 0, 100, 20, "[ds.\"b\"]>>")) +
      band("TfrxGroupFooter", "OuterEnd", 90, 20, memo("OE", 0, 0, 100, 20, "[ds.\"a\"]>")));
  auto report = test::prepare(xml, {&ds});
  EXPECT_EQ(test::joined(test::allTexts(*report)),
            test::joined(QStringList{"<x", "<<1", "1/1", "2/2", "1>>", "<<2", "1/3", "2>>", "x>",
                                     "<y", "<<2", "1/4", "2>>", "y>"}));
}

TEST(Layout, StretchedMemoPushesWhatFollows) {
  test::ListDataset ds(QStringLiteral("ds"), {QStringLiteral("text")},
                       {{QStringLiteral("short")},
                        {QStringLiteral("a rather long text that has to wrap over several lines "
                                        "in a narrow memo")}});
  const QByteArray xml = test::reportXml(
      band("TfrxMasterData", "MasterData1", 10, 24,
           memo("T", 0, 2, 80, 20, "[ds.\"text\"]", "StretchMode=\"smActualHeight\"") +
               memo("Below", 0, 22, 80, 2, "") +
               memo("Side", 100, 0, 50, 24, "side", "StretchMode=\"smMaxHeight\""),
           "DataSet=\"ds\" Stretched=\"True\"") +
      band("TfrxFooter", "Footer1", 50, 20, memo("End", 0, 0, 80, 20, "end")));
  auto report = test::prepare(xml, {&ds});
  const PreparedPage& page = report->pages[0];
  // Row 1: the memo fits one line (height 17 + gaps) and the band keeps its design space below.
  const PreparedItem* shortText = test::findText(*report, 0, QStringLiteral("short"));
  ASSERT_NE(shortText, nullptr);
  const PreparedItem* longText = nullptr;
  for (const PreparedItem& item : page.items)
    if (item.text.startsWith(QLatin1String("a rather"))) longText = &item;
  ASSERT_NE(longText, nullptr);
  const int lines = int(splitLines(longText->text).size());
  EXPECT_GE(lines, 4);
  EXPECT_GT(longText->rect.height(), 20 * 3);
  // The band grew by what the memo grew: the footer starts right below the second row.
  const double rowTop = longText->rect.top() - 2;
  const double rowHeight = 24 + (longText->rect.height() - 20);
  EXPECT_NEAR(test::findText(*report, 0, QStringLiteral("end"))->rect.top(), rowTop + rowHeight,
              0.01);
  // The object below moved down with it, the one beside filled the grown band.
  int sides = 0;
  for (const PreparedItem& item : page.items) {
    if (item.text == QLatin1String("side") && item.rect.top() == rowTop) {
      EXPECT_NEAR(item.rect.height(), rowHeight, 0.01);
      ++sides;
    }
    if (item.text.isEmpty() && item.rect.height() == 2 && item.rect.top() > rowTop)
      EXPECT_NEAR(item.rect.top(), longText->rect.bottom(), 0.01);
  }
  EXPECT_EQ(sides, 1);
}

TEST(Layout, KeepTogetherMovesAGroupThatWouldBreak) {
  // Group 1 fills most of the first page; group 2 (4 rows) would start near its bottom.
  std::vector<QVariantList> rows;
  for (int i = 0; i < 46; ++i) rows.push_back({1, i});
  for (int i = 0; i < 4; ++i) rows.push_back({2, i});
  for (const bool keep : {false, true}) {
    test::ListDataset ds(QStringLiteral("ds"), {QStringLiteral("g"), QStringLiteral("i")}, rows);
    const QByteArray xml = test::reportXml(
        band("TfrxPageHeader", "PH", 0, 20, memo("P", 0, 0, 100, 20, "head")) +
        band("TfrxGroupHeader", "GH", 10, 20, memo("G", 0, 0, 100, 20, "group [ds.\"g\"]"),
             QStringLiteral("Condition=\"ds.&#34;g&#34;\" KeepTogether=\"%1\"")
                 .arg(keep ? "True" : "False")) +
        band("TfrxMasterData", "MasterData1", 40, 20,
             memo("R", 0, 0, 100, 20, "[ds.\"g\"].[ds.\"i\"]"), "DataSet=\"ds\"") +
        band("TfrxGroupFooter", "GF", 70, 20, memo("E", 0, 0, 100, 20, "end [ds.\"g\"]")));
    auto report = test::prepare(xml, {&ds});
    ASSERT_EQ(report->pages.size(), 2u) << keep;
    const QStringList second = test::pageTexts(*report, 1);
    if (keep) {
      EXPECT_EQ(second, (QStringList{"head", "group 2", "2.0", "2.1", "2.2", "2.3", "end 2"}));
      EXPECT_FALSE(test::pageTexts(*report, 0).contains(QStringLiteral("group 2")));
      EXPECT_NEAR(test::findText(*report, 1, QStringLiteral("group 2"))->rect.top(), kMargin + 20,
                  0.01);
    } else {
      EXPECT_TRUE(test::pageTexts(*report, 0).contains(QStringLiteral("group 2")));
      EXPECT_EQ(second.first(), QStringLiteral("head"));
      EXPECT_EQ(second.last(), QStringLiteral("end 2"));
    }
  }
}

TEST(Layout, HeadersMarkedForItReprintOnEveryPage) {
  auto ds = test::numberRows(60);
  const QByteArray xml = test::reportXml(
      band("TfrxReportTitle", "RT", 0, 40, memo("T", 0, 0, 200, 20, "Title")) +
      band("TfrxHeader", "H", 50, 20, memo("C", 0, 0, 200, 20, "Column"),
           "ReprintOnNewPage=\"True\"") +
      band("TfrxMasterData", "MasterData1", 80, 20, memo("N", 0, 0, 200, 20, "[ds.\"n\"]"),
           "DataSet=\"ds\"") +
      band("TfrxFooter", "F", 110, 20, memo("S", 0, 0, 200, 20, "count [COUNT(MasterData1)]")));
  auto report = test::prepare(xml, {&ds});
  ASSERT_EQ(report->pages.size(), 2u);
  EXPECT_EQ(test::pageTexts(*report, 0).mid(0, 3), (QStringList{"Title", "Column", "1"}));
  EXPECT_EQ(test::pageTexts(*report, 1).first(), QStringLiteral("Column"));
  EXPECT_EQ(test::pageTexts(*report, 1).last(), QStringLiteral("count 60"));
  EXPECT_FALSE(test::pageTexts(*report, 1).contains(QStringLiteral("Title")));
}

TEST(Layout, PageFooterFlagsAndPageSums) {
  auto ds = test::numberRows(60);
  const QByteArray xml =
      test::reportXml(band("TfrxMasterData", "MasterData1", 80, 20,
                           memo("N", 0, 0, 200, 20, "[ds.\"n\"]"), "DataSet=\"ds\"") +
                      band("TfrxPageFooter", "PF", 110, 20,
                           memo("S", 0, 0, 200, 20, "sum [SUM(<ds.\"n\">,MasterData1)]"),
                           "PrintOnLastPage=\"False\""));
  auto report = test::prepare(xml, {&ds});
  ASSERT_EQ(report->pages.size(), 2u);
  // 51 rows fit above the footer; the footer sums its own page and leaves the last page alone.
  EXPECT_EQ(test::pageTexts(*report, 0).last(), QStringLiteral("sum 1326"));
  EXPECT_EQ(test::pageTexts(*report, 1).last(), QStringLiteral("60"));
}

TEST(Layout, EmptyDatasetPrintsNoDataBandsNorTheirHeaders) {
  test::ListDataset ds(QStringLiteral("ds"), {QStringLiteral("n")}, {});
  const QByteArray xml =
      test::reportXml(band("TfrxReportTitle", "RT", 0, 20, memo("T", 0, 0, 200, 20, "Title")) +
                      band("TfrxHeader", "H", 50, 20, memo("C", 0, 0, 200, 20, "Column")) +
                      band("TfrxMasterData", "MasterData1", 80, 20,
                           memo("N", 0, 0, 200, 20, "[ds.\"n\"]"), "DataSet=\"ds\"") +
                      band("TfrxReportSummary", "RS", 110, 20,
                           memo("S", 0, 0, 200, 20, "total [SUM(<ds.\"n\">)]")));
  auto report = test::prepare(xml, {&ds});
  EXPECT_EQ(test::joined(test::allTexts(*report)), test::joined(QStringList{"Title", "total 0"}));
}

}  // namespace
}  // namespace tw::reports

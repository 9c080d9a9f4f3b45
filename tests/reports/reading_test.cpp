// Templates as users' files hold them, from reading to prepared texts.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/error.h"
#include "core/formats.h"
#include "reports/data/userdataset.h"
#include "tests/reports/propdata_maker.h"
#include "tests/reports/report_fixture.h"

namespace tw::reports {
namespace {

using test::band;
using test::memo;

test::ListDataset lines() {
  return test::ListDataset(QStringLiteral("frxDBDataset1"),
                           {QStringLiteral("name_pr"), QStringLiteral("sum_pr")},
                           {{QStringLiteral("Хлеб"), 10.5},
                            {QStringLiteral("Хлеб"), 2.0},
                            {QStringLiteral("Чай"), 3.25}});
}

test::ListDataset receipts() {
  return test::ListDataset(QStringLiteral("frxDBDataset3"), {QStringLiteral("di_chek")},
                           {{qint64(1)}, {qint64(2)}});
}

const QString kData = QStringLiteral("DataSet=\"frxDBDataset1\" DataSetName=\"frxDBDataset1\"");

struct Case {
  const char* what;
  QByteArray xml;
  QStringList texts;  // expected texts in order, when it prepares
  QString error;      // expected error text part, when it does not
};

std::vector<Case> cases() {
  test::PropDataMaker propData;
  propData.stringList("Datasets", {"DataSet=\"frxDBDataset1\" DataSetName=\"frxDBDataset1\""});
  return {
      {"every band kind, in layout order",
       test::reportXml(
           band("TfrxPageFooter", "PF", 400, 20, memo("m1", 0, 0, 100, 20, "page footer")) +
           band("TfrxReportSummary", "RS", 380, 20, memo("m2", 0, 0, 100, 20, "summary")) +
           band("TfrxColumnFooter", "CF", 360, 20, memo("m3", 0, 0, 100, 20, "column footer")) +
           band("TfrxFooter", "F1", 300, 20, memo("m4", 0, 0, 100, 20, "footer")) +
           band("TfrxFooter", "F2", 270, 20, memo("m14", 0, 0, 100, 20, "detail footer")) +
           band("TfrxGroupFooter", "GF", 280, 20, memo("m5", 0, 0, 100, 20, "group footer")) +
           band("TfrxDetailData", "DD", 260, 20,
                memo("m6", 0, 0, 100, 20, "receipt [frxDBDataset3.\"di_chek\"]"),
                "DataSet=\"frxDBDataset3\"") +
           band("TfrxMasterData", "MD", 200, 20,
                memo("m7", 0, 0, 100, 20, "[frxDBDataset1.\"name_pr\"]"), kData + " Child=\"CH\"") +
           band("TfrxChild", "CH", 230, 20, memo("m8", 0, 0, 100, 20, "child")) +
           band("TfrxGroupHeader", "GH", 170, 20, memo("m9", 0, 0, 100, 20, "group"),
                "Condition=\"frxDBDataset1.&#34;name_pr&#34;\"") +
           band("TfrxHeader", "H1", 140, 20, memo("m10", 0, 0, 100, 20, "header")) +
           band("TfrxColumnHeader", "CH1", 110, 20, memo("m11", 0, 0, 100, 20, "column header")) +
           band("TfrxPageHeader", "PH", 80, 20, memo("m12", 0, 0, 100, 20, "page header")) +
           band("TfrxReportTitle", "RT", 50, 20, memo("m13", 0, 0, 100, 20, "title"))),
       {"title",     "page header", "column header", "header",        "group",        "Хлеб",
        "child",     "receipt 1",   "receipt 2",     "detail footer", "Хлеб",         "child",
        "receipt 1", "receipt 2",   "detail footer", "group footer",  "group",        "Чай",
        "child",     "receipt 1",   "receipt 2",     "detail footer", "group footer", "footer",
        "summary",   "page footer", "column footer"},
       {}},
      {"group sums with a format and comma decimals",
       test::reportXml(
           band("TfrxGroupHeader", "GH", QStringLiteral("10,5").toDouble(), 20,
                memo("G", 0, 0, 100, 20, "[frxDBDataset1.\"name_pr\"]"),
                "Condition=\"frxDBDataset1.&#34;name_pr&#34;\"") +
           band("TfrxMasterData", "MD", 40, 20, QString(), kData)
               .replace("Top=\"40\"", "Top=\"40,75\"") +
           band("TfrxGroupFooter", "GF", 70, 20,
                memo("S", 0, 0, 100, 20, "[SUM(<frxDBDataset1.\"sum_pr\">,MD)]",
                     "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2n\""))
               .replace("Height=\"20\"", "Height=\"18,9\"")),
       {"Хлеб", "12.50", "Чай", "3.25"},
       {}},
      {"Memo.Text and the older PropData dataset list",
       QByteArray("<TfrxReport Version=\"3.0\" PropData=\"") + propData.hex() +
           "\"><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"MD\" Height=\"20\" Top=\"10\" "
           "Width=\"700\" DataSet=\"frxDBDataset1\"><TfrxMemoView Name=\"M\" Width=\"200\" "
           "Height=\"20\" Memo.Text=\"[frxDBDataset1.&#34;name_pr&#34;]!\"/></TfrxMasterData>"
           "</TfrxReportPage></TfrxReport>",
       {"Хлеб!", "Хлеб!", "Чай!"},
       {}},
      {"a dataset the report lists but nobody hands in",
       test::reportXml(
           band("TfrxReportTitle", "RT", 0, 20, memo("M", 0, 0, 100, 20, "x")), QString(),
           "<Datasets><item DataSet=\"frxDBDataset7\" DataSetName=\"frxDBDataset7\"/></Datasets>"),
       {},
       QStringLiteral("The report names the dataset \"frxDBDataset7\", which is not available")},
      {"a data band over a dataset nobody hands in",
       test::reportXml(band("TfrxMasterData", "MD", 0, 20, QString(), "DataSet=\"frxDBDataset5\"")),
       {},
       QStringLiteral("MD: dataset \"frxDBDataset5\" is not available")},
      {"an unknown function",
       test::reportXml(band("TfrxReportTitle", "RT", 0, 20, memo("M", 0, 0, 100, 20, "[Sqrt(4)]"))),
       {},
       QStringLiteral("M: unknown function \"Sqrt\" in [Sqrt(4)]")},
  };
}

TEST(TemplateReading, SmallTemplatesPrepareOrFailByName) {
  for (const Case& c : cases()) {
    auto l = lines();
    auto r = receipts();
    if (c.error.isEmpty()) {
      auto report = test::prepare(c.xml, {&l, &r});
      ASSERT_TRUE(report) << c.what;
      EXPECT_EQ(test::joined(test::allTexts(*report)), test::joined(c.texts)) << c.what;
    } else {
      const QStringList errors = test::prepareErrors(c.xml, {&l, &r});
      EXPECT_TRUE(errors.contains(c.error))
          << c.what << ": " << errors.join(QLatin1Char('\n')).toStdString();
    }
  }
}

TEST(TemplateReading, WhatIsLeftOutIsSaidByName) {
  auto l = lines();
  QByteArray xml = test::reportXml(
      band("TfrxReportTitle", "RT", 0, 20,
           memo("M", 0, 0, 100, 20, "kept", "OnBeforePrint=\"MOnBeforePrint\"") +
               "<TfrxBarCodeView Name=\"BarCode1\" Left=\"200\" Width=\"80\" Height=\"20\"/>") +
      "<TfrxOverlay Name=\"Overlay1\" Top=\"100\" Height=\"20\" Width=\"700\"/>");
  xml.replace("<TfrxReport Version=\"5.0\"",
              "<TfrxReport Version=\"5.0\" ScriptText.Text=\"procedure X; begin end; begin end.\"");
  QStringList messages;
  auto report = test::prepare(xml, {&l}, &messages);
  ASSERT_TRUE(report);
  EXPECT_EQ(test::joined(test::allTexts(*report)), test::joined(QStringList{"kept"}));
  EXPECT_TRUE(messages.contains(QStringLiteral("The report's script is not run")))
      << messages.join('\n').toStdString();
  EXPECT_TRUE(
      messages.contains(QStringLiteral("M: the event script \"MOnBeforePrint\" is not run")));
  EXPECT_TRUE(messages.contains(
      QStringLiteral("BarCode1: TfrxBarCodeView is not supported and is left out")));
  EXPECT_TRUE(
      messages.contains(QStringLiteral("Overlay1: TfrxOverlay is not supported and is left out")));
}

TEST(TemplateReading, MissingFileIsAnEmptyReportAndDamagedOneAnErrorNamingIt) {
  QTemporaryDir dir;
  ReportEngine engine;
  engine.setDefinition(ReportTemplate::fromXml(test::reportXml(QString())));
  EXPECT_FALSE(engine.loadFromFile(dir.filePath(QStringLiteral("RepFull.fr3"))));
  EXPECT_TRUE(engine.fileName().isEmpty());
  const PrepareResult r = engine.prepareReport();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(engine.pageCount(), 0);

  const QString damaged = dir.filePath(QStringLiteral("RepGr.fr3"));
  QFile f(damaged);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<TfrxReport><TfrxReportPage");
  f.close();
  engine.setDefinition(
      ReportTemplate::fromXml(test::reportXml(QString()), QStringLiteral("old.fr3")));
  try {
    engine.loadFromFile(damaged);
    ADD_FAILURE() << "loaded";
  } catch (const Error& e) {
    EXPECT_TRUE(e.text().contains(damaged));
  }
  EXPECT_TRUE(engine.fileName().isEmpty());
  EXPECT_TRUE(engine.definition().isEmpty());
}

TEST(TemplateReading, PeriodVariablesComeFromTheCallback) {
  // The report window's pickers: sales 01-01-16..18-07-18, "Приказ 49" 01-03-18..31-03-18.
  const QHash<QString, QDate> pickers = {{"ZmyDate1", QDate(2016, 1, 1)},
                                         {"ZmyDate2", QDate(2018, 7, 18)},
                                         {"NmyDate1", QDate(2018, 3, 1)},
                                         {"NmyDate2", QDate(2018, 3, 31)}};
  QStringList asked;
  UserDataset dates(QStringLiteral("frxUserDataSet1"),
                    {QStringLiteral("NmyDate1"), QStringLiteral("NmyDate2"),
                     QStringLiteral("ZmyDate1"), QStringLiteral("ZmyDate2")},
                    [&](const QString& field, QVariant& value) {
                      asked << field;
                      EXPECT_FALSE(value.isValid());
                      if (pickers.contains(field)) value = formats::shortDate(pickers[field]);
                    });
  UserDataset open(QStringLiteral("frxUserDataSet2"), {}, [](const QString&, QVariant&) {});
  const QByteArray xml =
      test::reportXml(band("TfrxReportTitle", "RT", 0, 20,
                           memo("M", 0, 0, 700, 20,
                                "[frxUserDataSet1.\"ZmyDate1\"]|[frxUserDataSet1.\"ZmyDate2\"]|"
                                "[<frxUserDataSet1.\"NmyDate1\">]|[frxUserDataSet1.\"NmyDate2\"]|["
                                "frxUserDataSet2.\"Other\"]|")));
  auto report = test::prepare(xml, {&dates, &open});
  ASSERT_TRUE(report);
  EXPECT_EQ(test::joined(test::allTexts(*report)),
            test::joined(QStringList{"01-01-16|18-07-18|01-03-18|31-03-18||"}));
  EXPECT_EQ(asked, (QStringList{"ZmyDate1", "ZmyDate2", "NmyDate1", "NmyDate2"}));
}

}  // namespace
}  // namespace tw::reports

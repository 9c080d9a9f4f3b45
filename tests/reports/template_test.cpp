// Reading, editing and saving report templates.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/error.h"
#include "reports/template/reporttemplate.h"
#include "tests/reports/propdata_maker.h"
#include "tests/reports/xml_equal.h"

namespace tw::reports {
namespace {

QByteArray fixture(const char* name) {
  QFile f(QStringLiteral(TW_REPORT_FIXTURES "/") + QLatin1String(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

TEST(TemplateFile, LoadAndSaveUnchangedGivesTheSameXml) {
  const QByteArray original = fixture("roundtrip.fr3");
  ReportTemplate t = ReportTemplate::fromXml(original, QStringLiteral("roundtrip.fr3"));
  EXPECT_EQ(test::xmlDifference(original, t.toXml()), QString());

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("copy.fr3"));
  t.save(path);
  ReportTemplate again = ReportTemplate::load(path);
  EXPECT_EQ(test::xmlDifference(original, again.toXml()), QString());
  // What no handle understands is kept as well: the comment and the script.
  EXPECT_TRUE(again.toXml().contains("made by hand for the round-trip test"));
  EXPECT_TRUE(again.scriptText().contains(QStringLiteral("Memo1.Color := clRed;\r\n")));
}

TEST(TemplateFile, TypedViewOfTheFixture) {
  ReportTemplate t = ReportTemplate::fromXml(fixture("roundtrip.fr3"));
  EXPECT_EQ(t.datasetNames(), (QStringList{"frxDBDataset1", "frxUserDataSet1"}));
  ASSERT_EQ(t.variables().size(), 1u);  // the category is not a variable
  EXPECT_EQ(t.variables()[0].first, QStringLiteral("Title"));
  EXPECT_EQ(t.variables()[0].second, QStringLiteral("'Продажи за период'"));
  ASSERT_EQ(t.pages().size(), 1u);
  ASSERT_EQ(t.otherPages().size(), 1u);
  EXPECT_EQ(t.otherPages()[0].className(), QStringLiteral("TfrxDialogPage"));

  const auto bands = t.pages()[0].bands();
  ASSERT_EQ(bands.size(), 6u);
  EXPECT_EQ(bands[2].kind(), BandKind::GroupHeader);
  EXPECT_DOUBLE_EQ(bands[2].bounds().top(), 117.16543);  // comma decimals
  EXPECT_EQ(bands[3].datasetName(), QStringLiteral("frxDBDataset1"));
  const auto objects = bands[3].objects();
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[1].kind(), ObjectKind::Unknown);
  EXPECT_EQ(objects[1].className(), QStringLiteral("TfrxBarCodeView"));
  EXPECT_EQ(bands[4].objects()[0].text(),
            QStringLiteral("[SUM(<frxDBDataset1.\"sum_pr\">,MasterData1)]"));
}

TEST(TemplateFile, MissingFileIsAnEmptyReportWithoutAName) {
  QTemporaryDir dir;
  bool found = true;
  ReportTemplate t = ReportTemplate::load(dir.filePath(QStringLiteral("none.fr3")), &found);
  EXPECT_FALSE(found);
  EXPECT_TRUE(t.isEmpty());
  EXPECT_TRUE(t.fileName().isEmpty());
  EXPECT_TRUE(t.datasetNames().isEmpty());
}

TEST(TemplateFile, DamagedFileFailsNamingIt) {
  const std::pair<const char*, QByteArray> cases[] = {
      {"not closed", "<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage>"},
      {"not xml", "PK\x03\x04 binary"},
      {"empty", ""},
      {"not a report", "<?xml version=\"1.0\"?><html><body/></html>"},
      {"bad entity", "<TfrxReport Name=\"&bogus;\"/>"},
      {"nested without end", "<TfrxReport>" + QByteArray("<a>").repeated(100000) +
                                 QByteArray("</a>").repeated(100000) + "</TfrxReport>"},
  };
  QTemporaryDir dir;
  for (const auto& [what, bytes] : cases) {
    const QString path = dir.filePath(QStringLiteral("Rep Bad.fr3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    try {
      ReportTemplate::load(path);
      ADD_FAILURE() << what << ": loaded";
    } catch (const Error& e) {
      EXPECT_TRUE(e.text().contains(path)) << what << ": " << e.text().toStdString();
    }
  }
}

TEST(TemplateFile, OlderFilesListDatasetsInPropData) {
  test::PropDataMaker p;
  p.stringList("Datasets", {"DataSet=\"frxDBDataset2\" DataSetName=\"frxDBDataset2\"",
                            "DataSet=\"frxUserDataSet1\" DataSetName=\"frxUserDataSet1\""});
  p.stringList("Variables", {" Dates", "", "Heading", "'Приказ 49'"});
  p.stringList("Style", {});
  const QByteArray xml = "<TfrxReport Version=\"4.7\" PropData=\"" + p.hex() +
                         "\"><TfrxReportPage Name=\"Page1\"/></TfrxReport>";
  ReportTemplate t = ReportTemplate::fromXml(xml);
  EXPECT_EQ(t.datasetNames(), (QStringList{"frxDBDataset2", "frxUserDataSet1"}));
  ASSERT_EQ(t.variables().size(), 1u);
  EXPECT_EQ(t.variables()[0].first, QStringLiteral("Heading"));
  EXPECT_EQ(t.variables()[0].second, QStringLiteral("'Приказ 49'"));

  // A new list replaces the binary one and leaves the variables where they were.
  t.setDatasetNames({QStringLiteral("frxDBDataset1")});
  ReportTemplate again = ReportTemplate::fromXml(t.toXml());
  EXPECT_EQ(again.datasetNames(), (QStringList{"frxDBDataset1"}));
  ASSERT_EQ(again.variables().size(), 1u);
  EXPECT_EQ(again.variables()[0].first, QStringLiteral("Heading"));
}

TEST(TemplateFile, MemoTextFromEachAttributeTheFormatHasUsed) {
  const std::pair<const char*, const char*> cases[] = {
      {"Text", "a"}, {"Memo.UTF8W", "b"}, {"Memo.UTF8", "c"}, {"Memo.Text", "d&#13;&#10;e"}};
  for (const auto& [attribute, value] : cases) {
    const QByteArray xml = QStringLiteral(
                               "<TfrxReport><TfrxReportPage><TfrxReportTitle Name=\"T\">"
                               "<TfrxMemoView Name=\"M\" %1=\"%2\"/></TfrxReportTitle>"
                               "</TfrxReportPage></TfrxReport>")
                               .arg(QLatin1String(attribute), QLatin1String(value))
                               .toUtf8();
    ReportTemplate t = ReportTemplate::fromXml(xml);
    TemplateObject memo = t.pages()[0].bands()[0].objects()[0];
    const QString expected =
        QString::fromLatin1(value).replace(QLatin1String("&#13;&#10;"), QLatin1String("\r\n"));
    EXPECT_EQ(memo.text(), expected) << attribute;
    memo.setText(QStringLiteral("new"));
    EXPECT_EQ(memo.property(QString::fromLatin1(attribute)), QStringLiteral("new")) << attribute;
  }
}

TEST(TemplateEditing, ChangesAreSavedAndTheRestIsKept) {
  const QByteArray original = fixture("roundtrip.fr3");
  ReportTemplate t = ReportTemplate::fromXml(original);
  TemplatePage page = t.pages()[0];

  TemplateBand summary = page.addBand(BandKind::ReportSummary);
  EXPECT_EQ(summary.name(), QStringLiteral("ReportSummary1"));
  summary.setBounds(QRectF(0, 300, 718.1107, 20));
  TemplateObject total = summary.addObject(objectClassName(ObjectKind::Memo));
  EXPECT_EQ(total.name(), QStringLiteral("Memo6"));  // Memo1..Memo5 are taken
  total.setText(QStringLiteral("[SUM(<frxDBDataset1.\"sum_pr\">,MasterData1)]"));
  total.setNumber(QStringLiteral("Width"), 120.5);

  // The group header's memo moves into the page header; the picture leaves.
  TemplateBand pageHeader = page.bands()[1];
  TemplateBand group = page.bands()[2];
  TemplateObject memo3 = group.objects()[0];
  pageHeader.adoptObject(memo3, 0);
  TemplateBand data = page.bands()[3];
  data.removeObject(data.objects()[2]);
  page.moveBand(summary, 0);
  page.bands()[4].setProperty(QStringLiteral("Stretched"), QStringLiteral("True"));
  t.removeVariable(QStringLiteral("Title"));
  t.setVariable(QStringLiteral("Shop"), QStringLiteral("'Kiosk'"));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("edited.fr3"));
  t.save(path);
  EXPECT_EQ(t.fileName(), path);
  ReportTemplate again = ReportTemplate::load(path);
  const auto bands = again.pages()[0].bands();
  ASSERT_EQ(bands.size(), 7u);
  EXPECT_EQ(bands[0].kind(), BandKind::ReportSummary);
  EXPECT_EQ(bands[0].objects()[0].text(), total.text());
  EXPECT_DOUBLE_EQ(bands[0].objects()[0].bounds().width(), 120.5);
  EXPECT_EQ(bands[2].objects()[0].name(), QStringLiteral("Memo3"));
  EXPECT_EQ(bands[2].objects()[0].property(u"DataSetName"), QStringLiteral("frxDBDataset1"));
  EXPECT_TRUE(bands[3].objects().empty());
  EXPECT_EQ(bands[4].objects().size(), 2u);
  EXPECT_EQ(bands[4].property(u"Stretched"), QStringLiteral("True"));
  EXPECT_EQ(bands[4].property(u"ColumnGap"), QStringLiteral("0"));  // untouched attribute
  ASSERT_EQ(again.variables().size(), 1u);
  EXPECT_EQ(again.variables()[0].first, QStringLiteral("Shop"));
  // The unknown object and the dialog page are still there.
  EXPECT_EQ(bands[4].objects()[1].className(), QStringLiteral("TfrxBarCodeView"));
  EXPECT_EQ(again.otherPages().size(), 1u);
}

TEST(TemplateEditing, NewReportHasTheDesignersDefaults) {
  ReportTemplate t;
  TemplatePage page = t.addPage();
  EXPECT_EQ(page.name(), QStringLiteral("Page1"));
  EXPECT_EQ(page.property(u"PaperSize"), QStringLiteral("9"));
  EXPECT_DOUBLE_EQ(page.paperWidthMm(), 210);
  EXPECT_DOUBLE_EQ(page.paperHeightMm(), 297);
  EXPECT_DOUBLE_EQ(page.number(u"LeftMargin"), 10);
  EXPECT_FALSE(page.landscape());
  t.setDatasetNames({QStringLiteral("frxDBDataset1")});
  // The lists stand before the pages, where the format keeps them.
  ReportTemplate again = ReportTemplate::fromXml(t.toXml());
  EXPECT_EQ(again.report().element()->elements().front()->tag(), QStringLiteral("Datasets"));
  EXPECT_EQ(again.pages().size(), 1u);
}

TEST(TemplateFile, SaveThatCannotWriteFailsNamingTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("no/such/folder/x.fr3"));
  ReportTemplate t;
  try {
    t.save(path);
    ADD_FAILURE() << "saved";
  } catch (const Error& e) {
    EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
  }
  EXPECT_TRUE(t.fileName().isEmpty());
}

}  // namespace
}  // namespace tw::reports

// The exports, read back by other programs.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "reports/export/pdfexport.h"
#include "reports/export/rtfexport.h"
#include "reports/export/rtfwriter.h"
#include "reports/export/xlsxexport.h"
#include "tests/reports/propdata_maker.h"
#include "tests/reports/report_fixture.h"
#include "tests/reports/sheet_reader.h"

namespace tw::reports {
namespace {

using test::band;
using test::memo;

// Standard output of a program, failing the test when it cannot run.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return QString();
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString pngPictureHex() {
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(QColor(200, 30, 30, 128));  // half transparent
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  test::PropDataMaker p;
  p.binary("Data", test::pictureData("TPngImage", png, false));
  return QString::fromLatin1(p.hex());
}

// A sales list of three pages: title, page header, 120 rows, page footer, summary, a picture.
class Sales : public ::testing::Test {
 protected:
  Sales() {
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 120; ++i)
      rows.push_back({QStringLiteral("Товар %1").arg(i, 3, 10, QLatin1Char('0')), i * 1.25});
    ds_ = std::make_unique<test::ListDataset>(
        QStringLiteral("ds"), QStringList{QStringLiteral("name"), QStringLiteral("sum")}, rows);
    const QString money = QStringLiteral(
        "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2f\" HAlign=\"haRight\"");
    const QString framed = QStringLiteral("Frame.Typ=\"15\" Fill.BackColor=\"15790320\"");
    const QByteArray xml = test::reportXml(
        band("TfrxReportTitle", "RT", 0, 40,
             memo("Title", 0, 0, 500, 30, "Продажи за период",
                  "Font.Height=\"-20\" Font.Style=\"1\"") +
                 QStringLiteral(
                     "<TfrxPictureView Name=\"Logo\" Left=\"600\" Width=\"24\" Height=\"24\" "
                     "Picture.PropData=\"%1\"/>")
                     .arg(pngPictureHex())) +
        band("TfrxPageHeader", "PH", 50, 24,
             memo("H1", 0, 0, 300, 20, "Наименование", framed) +
                 memo("H2", 300, 0, 120, 20, "Сумма", framed) +
                 "<TfrxLineView Name=\"Line1\" Left=\"0\" Top=\"22\" Width=\"420\" Height=\"0\" "
                 "Frame.Width=\"2\"/>") +
        band("TfrxMasterData", "MasterData1", 80, 18,
             memo("Name", 0, 0, 300, 18, "[ds.\"name\"]") +
                 memo("Sum", 300, 0, 120, 18, "[ds.\"sum\"]", money),
             "DataSet=\"ds\"") +
        band("TfrxReportSummary", "RS", 110, 20,
             memo("Total", 0, 0, 300, 20, "Итого") +
                 memo("TotalSum", 300, 0, 120, 20, "[SUM(<ds.\"sum\">,MasterData1)]", money)) +
        band("TfrxPageFooter", "PF", 140, 20,
             memo("Page", 0, 0, 400, 20, "Стр. [Page#] из [TotalPages#]")));
    report_ = test::prepare(xml, {ds_.get()});
  }

  std::unique_ptr<test::ListDataset> ds_;
  std::shared_ptr<const PreparedReport> report_;
  QTemporaryDir dir_;
};

// Each text after the one before it.
void expectInOrder(const QString& text, const QStringList& parts) {
  qsizetype at = 0;
  for (const QString& part : parts) {
    const qsizetype found = text.indexOf(part, at);
    EXPECT_GE(found, 0) << part.toStdString() << " not found in order";
    if (found >= 0) at = found + part.size();
  }
}

TEST_F(Sales, PdfHoldsTheTextsInOrderAsText) {
  ASSERT_EQ(report_->pages.size(), 3u);
  const QString file = dir_.filePath(QStringLiteral("Отчёт (18-07-18).pdf"));
  const ExportResult r = exportPdf(*report_, file);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const QString text =
      run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  expectInOrder(text, {"Продажи за период", "Наименование", "Сумма", "Товар 001", "1.25",
                       "Стр. 1 из 3", "Наименование", "Товар 056", "Стр. 2 из 3", "Товар 120",
                       "150.00", "Итого", "9075.00", "Стр. 3 из 3"});
  const QString info = run(QStringLiteral("pdfinfo"), {file});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Tillwise\\n"))));
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Tillwise\\n"))));
  EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
  // The picture is a JPEG without a transparency mask.
  const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
  EXPECT_TRUE(images.contains(
      QRegularExpression(QStringLiteral("image\\s+8\\s+8\\s+rgb\\s+3\\s+8\\s+jpeg"))))
      << images.toStdString();
  EXPECT_FALSE(images.contains(QStringLiteral("smask")));
}

TEST_F(Sales, PageRangeChoosesThePages) {
  const QString file = dir_.filePath(QStringLiteral("range.pdf"));
  ASSERT_TRUE(exportPdf(*report_, file, {QStringLiteral("1, 3"), {}}).ok);
  const QString text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Стр. 1 из 3")));
  EXPECT_FALSE(text.contains(QStringLiteral("Стр. 2 из 3")));
  EXPECT_TRUE(text.contains(QStringLiteral("Стр. 3 из 3")));

  for (const char* bad : {"0", "2-1", "x", "4-9", "1,,2"}) {
    const ExportResult r =
        exportPdf(*report_, dir_.filePath(QStringLiteral("bad.pdf")), {QLatin1String(bad), {}});
    EXPECT_FALSE(r.ok) << bad;
    EXPECT_FALSE(r.error.isEmpty()) << bad;
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("bad.pdf")))) << bad;
  }
}

TEST_F(Sales, CancelledOrFailedExportLeavesNoFileBehind) {
  using Export = ExportResult (*)(const PreparedReport&, const QString&, const ExportOptions&);
  const std::pair<const char*, Export> exports[] = {
      {"pdf", exportPdf}, {"rtf", exportRtf}, {"xlsx", exportXlsx}};
  for (const auto& [kind, run] : exports) {
    // Cancelled on the second page: the file that stood there before stays as it was.
    const QString file = dir_.filePath(QStringLiteral("old.") + QLatin1String(kind));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();
    std::vector<int> seen;
    ExportOptions options;
    options.progress = [&](int done, int total) {
      seen.push_back(done);
      EXPECT_EQ(total, 3);
      return done < 2;
    };
    const ExportResult r = run(*report_, file, options);
    EXPECT_FALSE(r.ok) << kind;
    EXPECT_TRUE(r.cancelled) << kind;
    EXPECT_EQ(seen, (std::vector<int>{1, 2})) << kind;
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous")) << kind;
    old.close();

    const QString nowhere =
        dir_.filePath(QStringLiteral("missing/folder/x.") + QLatin1String(kind));
    const ExportResult failed = run(*report_, nowhere, {});
    EXPECT_FALSE(failed.ok) << kind;
    EXPECT_FALSE(failed.cancelled) << kind;
    EXPECT_TRUE(failed.error.contains(nowhere)) << failed.error.toStdString();
  }
  const QStringList left = QDir(dir_.path()).entryList(QDir::Files);
  EXPECT_EQ(left, (QStringList{"old.pdf", "old.rtf", "old.xlsx"}));
}

TEST_F(Sales, RtfHoldsTheTextsInPositionedFrames) {
  const QString file = dir_.filePath(QStringLiteral("report.rtf"));
  const ExportResult r = exportRtf(*report_, file);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray rtf = f.readAll();
  EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
  EXPECT_TRUE(rtf.trimmed().endsWith('}'));
  EXPECT_EQ(rtf.count('{'), rtf.count('}') + rtf.count("\\{") - rtf.count("\\}"));
  for (const QString& t : {QStringLiteral("Продажи за период"), QStringLiteral("Товар 120"),
                           QStringLiteral("Стр. 3 из 3"), QStringLiteral("9075.00")})
    EXPECT_TRUE(rtf.contains(rtfText(t))) << t.toStdString();
  EXPECT_EQ(rtf.count("\\sect"), 5);  // "\sectd" for each of the 3 pages, "\sect" between them
  EXPECT_TRUE(rtf.contains("\\pngblip"));
  EXPECT_TRUE(rtf.contains("{\\*\\generator Tillwise;}"));

  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed: the RTF is not opened by it";
  QTemporaryDir profile;
  const QString out = dir_.filePath(QStringLiteral("converted"));
  run(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                QStringLiteral("--outdir"), out, file});
  const QString pdf = out + QStringLiteral("/report.pdf");
  ASSERT_TRUE(QFile::exists(pdf));
  const QString text =
      run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  expectInOrder(text, {"Продажи за период", "Товар 001", "Стр. 1 из 3", "Товар 056", "Стр. 2 из 3",
                       "Итого", "Стр. 3 из 3"});
  const QString info = run(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))))
      << info.toStdString();
}

TEST(XlsxExport, NumbersAndDatesAreTypedCellsOnAGridOfThePositions) {
  std::vector<QVariantList> rows;
  for (int i = 0; i < 60; ++i)
    rows.push_back({QDateTime(QDate(2018, 7, 1 + i % 28), QTime(0, 0)), 1000.5 + i,
                    QStringLiteral("_x0041_ строка %1").arg(i)});
  test::ListDataset ds(QStringLiteral("ds"),
                       {QStringLiteral("d"), QStringLiteral("sum"), QStringLiteral("name")}, rows);
  const QByteArray xml = test::reportXml(
      band("TfrxReportTitle", "RT", 0, 40,
           memo("Title", 0, 0, 400, 24, "Отчёт по датам", "Font.Style=\"1\"")) +
      band("TfrxPageHeader", "PH", 50, 20,
           memo("H1", 0, 0, 100, 20, "Дата", "Frame.Typ=\"15\"") +
               memo("H2", 100, 0, 150, 20, "Сумма", "Frame.Typ=\"15\"") +
               memo("H3", 250, 0, 150, 20, "Название", "Frame.Typ=\"15\"")) +
      band("TfrxMasterData", "MasterData1", 80, 18,
           memo("D", 0, 0, 100, 18, "[ds.\"d\"]",
                "DisplayFormat.Kind=\"fkDateTime\" DisplayFormat.FormatStr=\"dd.mm.yyyy\"") +
               memo("S", 100, 0, 150, 18, "[ds.\"sum\"]",
                    "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2n\"") +
               memo("N", 250, 0, 150, 18, "[ds.\"name\"]"),
           "DataSet=\"ds\""));
  auto report = test::prepare(xml, {&ds});
  ASSERT_EQ(report->pages.size(), 2u);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("report.xlsx"));
  const ExportResult r = exportXlsx(*report, file);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const test::SheetContent sheet = test::readSheetContent(file);

  // Row 1 the title over all three columns, row 2 the gap under it, row 3 the header.
  EXPECT_EQ(sheet.cells.at("A1").value, QStringLiteral("Отчёт по датам"));
  EXPECT_TRUE(sheet.merged.contains(QStringLiteral("A1:C1")))
      << sheet.merged.join(',').toStdString();
  EXPECT_FALSE(sheet.rowsWithCells.contains(2));
  EXPECT_NEAR(sheet.rowHeights.value(2), 16 * 0.75, 0.01);
  EXPECT_EQ(sheet.cells.at("B3").value, QStringLiteral("Сумма"));

  const auto& date = sheet.cells.at("A4");
  EXPECT_EQ(date.type, QString());
  EXPECT_EQ(date.value, QStringLiteral("43282"));  // 1 July 2018
  EXPECT_EQ(date.format, QStringLiteral("dd.mm.yyyy"));
  const auto& sum = sheet.cells.at("B4");
  EXPECT_EQ(sum.type, QString());
  EXPECT_EQ(sum.value, QStringLiteral("1000.5"));
  EXPECT_EQ(sum.format, QStringLiteral("#,##0.00"));
  const auto& name = sheet.cells.at("C4");
  EXPECT_EQ(name.type, QStringLiteral("s"));
  EXPECT_EQ(name.value, QStringLiteral("_x0041_ строка 0"));  // read back as written

  // The second page starts after the first page's last row, with its own header.
  ASSERT_EQ(sheet.breaks.size(), 1);
  const int firstOfPage2 = sheet.breaks[0] + 1;
  EXPECT_EQ(sheet.cells.at(QStringLiteral("B%1").arg(firstOfPage2)).value, QStringLiteral("Сумма"));
  EXPECT_EQ(sheet.cells.at(QStringLiteral("B%1").arg(firstOfPage2 + 1)).type, QString());
  EXPECT_EQ(sheet.cells.at(QStringLiteral("B%1").arg(firstOfPage2 - 1)).value,
            QStringLiteral("%1").arg(1000.5 + firstOfPage2 - 5));
  EXPECT_EQ(sheet.cells.at("B64").value,
            QStringLiteral("1059.5"));  // title, gap, 2 headers, 60 rows
}

}  // namespace
}  // namespace tw::reports

/*
 * Sets up a test's working folder and drives the program's window, then turns what it shows or
 * exports into plain text that tests can compare. The constructor creates the report folder first,
 * because the template helpers write into it without creating it. A test fills that folder, starts
 * a task through the form, lets finishTask pump events until it ends, and then reads the preview
 * or a PDF. The PDF helpers run the pdftotext and pdfinfo command-line tools, which must be on the
 * path.
 */
#include "tests/window/window_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include "app/reports/preparedpages.h"
#include "app/reports/reportpreview.h"

namespace tw::test {

WindowFixture::WindowFixture(const QString& setupSql, const QDateTime& now)
    : AppFixture(now, setupSql) {
  QDir(db.folder()).mkpath(QStringLiteral("Report"));
}

QString WindowFixture::reportFolder() const {
  return db.folder() + QStringLiteral("/Report");
}

void WindowFixture::copyShippedTemplates() const {
  const QDir shipped(QStringLiteral(TW_REPORT_DIR));
  // QFile::copy does not overwrite, so a template already written under a shipped name stays as it
  // is.
  for (const QString& name : shipped.entryList({QStringLiteral("*.fr3")}, QDir::Files))
    QFile::copy(shipped.filePath(name), reportFolder() + QLatin1Char('/') + name);
}

void WindowFixture::writeTemplate(const QString& name, const QByteArray& xml) const {
  QFile f(reportFolder() + QLatin1Char('/') + name);
  // A failed ASSERT leaves only this function; the calling test runs on unless it checks for fatal
  // failures.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(xml);
}

void WindowFixture::finishTask() {
  TaskSlot& task = form1().task;
  ASSERT_TRUE(task);
  while (task->state() != Task::State::Finished) {
    // Events must be pumped here, since sleeping alone would block whatever the task posts to this
    // thread. The wait has no time limit.
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  // One more round delivers events queued just before the state became Finished.
  QCoreApplication::processEvents();
}

QString WindowFixture::path(const QString& name) const {
  return db.folder() + QLatin1Char('/') + name;
}

// The title is escaped, but dataset and field go into the XML as given, so they must not hold
// markup characters. For Orders and Name the memo text parses to [Orders."Name"].
QByteArray listingTemplate(const QString& title, const QString& dataset, const QString& field) {
  QString bands = QStringLiteral(
                      "<TfrxReportTitle Name=\"ReportTitle1\" Left=\"0\" Top=\"0\" Width=\"718\" "
                      "Height=\"30\"><TfrxMemoView Name=\"Title\" Left=\"0\" Top=\"0\" "
                      "Width=\"700\" Height=\"20\" Text=\"%1\"/></TfrxReportTitle>")
                      .arg(title.toHtmlEscaped());
  QString datasets;
  if (!dataset.isEmpty()) {
    datasets = QStringLiteral("<Datasets><item DataSet=\"%1\" DataSetName=\"%1\"/></Datasets>")
                   .arg(dataset);
    bands += QStringLiteral(
                 "<TfrxMasterData Name=\"MasterData1\" Left=\"0\" Top=\"60\" Width=\"718\" "
                 "Height=\"20\" DataSet=\"%1\" DataSetName=\"%1\"><TfrxMemoView Name=\"Value\" "
                 "Left=\"0\" Top=\"0\" Width=\"700\" Height=\"20\" "
                 "Text=\"[%1.&#34;%2&#34;]\"/></TfrxMasterData>")
                 .arg(dataset, field);
  }
  // Both values go in with one arg call, so a title containing "%2" is not taken for a
  // placeholder.
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"5.0\">%1"
             "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" "
             "PaperSize=\"9\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" "
             "BottomMargin=\"10\">%2</TfrxReportPage></TfrxReport>")
      .arg(datasets, bands)
      .toUtf8();
}

QStringList previewTexts(TForm3& form3) {
  QStringList texts;
  auto pages = std::dynamic_pointer_cast<PreparedPages>(form3.frxPreview1->pages());
  if (!pages) return texts;
  for (const reports::PreparedPage& page : pages->report()->pages)
    for (const reports::PreparedItem& item : page.items)
      if (!item.text.isEmpty()) texts << item.text;
  return texts;
}

QString pdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  p.waitForFinished(60000);
  QString text = QString::fromUtf8(p.readAllStandardOutput());
  // Without Unicode properties \s does not match the no-break space, so it is listed separately.
  // Line and page breaks collapse too, but the ends are not trimmed.
  text.replace(QRegularExpression(QStringLiteral("[\\s\\x{00A0}]+")), QStringLiteral(" "));
  return text;
}

int pdfPageCount(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {path});
  p.waitForFinished(60000);
  const QString info = QString::fromUtf8(p.readAllStandardOutput());
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  // "Pages:   3" gives 3; output without such a line, as when the tool cannot start, gives -1.
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace tw::test

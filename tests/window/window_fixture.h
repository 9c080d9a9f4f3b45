#pragma once

#include <QStringList>

#include "app/reports/form3.h"
#include "tests/app/app_fixture.h"

namespace tw::test {

// The program on a test database, with a "Report" folder in its current folder.
class WindowFixture : public AppFixture {
 public:
  explicit WindowFixture(const QString& setupSql = {}, const QDateTime& now = defaultNow());

  TForm3& form3() { return program->form3(); }
  store::TForm2& form2() { return program->form2(); }

  QString reportFolder() const;
  // Puts the shipped templates into the report folder.
  void copyShippedTemplates() const;
  // Writes a template into the report folder.
  void writeTemplate(const QString& name, const QByteArray& xml) const;
  // Waits until the task in the main window's slot has ended and its unit has run.
  void finishTask();
  // A path in the test folder.
  QString path(const QString& name) const;
};

// A one-page report over the datasets it names, with one data band per dataset listing a field,
// and a title text.
QByteArray listingTemplate(const QString& title, const QString& dataset = {},
                           const QString& field = {});

// The texts the preview's report holds, page after page.
QStringList previewTexts(TForm3& form3);
// The texts of a PDF file as pdftotext reads them, blanks of every kind made single spaces.
QString pdfText(const QString& path);
int pdfPageCount(const QString& path);

}  // namespace tw::test

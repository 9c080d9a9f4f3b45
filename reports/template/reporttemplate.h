#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "reports/template/templateitems.h"
#include "reports/template/xmlelement.h"

namespace tw::reports {

// A report template: the whole file as a tree that an editor may change, with typed handles on
// its pages, bands and objects. Everything the engine does not understand stays in place, so a
// template that is loaded and saved unchanged comes back equal as XML.
class ReportTemplate {
 public:
  // An empty report: no pages, no datasets.
  ReportTemplate();
  ReportTemplate(const ReportTemplate& other);
  ReportTemplate& operator=(const ReportTemplate& other);
  ReportTemplate(ReportTemplate&&) noexcept = default;
  ReportTemplate& operator=(ReportTemplate&&) noexcept = default;

  // A missing file gives an empty report without a file name and found = false; a file that is
  // not XML or not a report throws tw::Error naming the file.
  static ReportTemplate load(const QString& fileName, bool* found = nullptr);
  // The template a file's bytes hold; fileName names it in errors and becomes fileName().
  static ReportTemplate fromXml(const QByteArray& bytes, const QString& fileName = QString());
  QByteArray toXml() const;
  // Writes aside and puts the file in place only when complete; throws tw::Error naming the file.
  // The template takes the file name.
  void save(const QString& fileName);

  const QString& fileName() const { return fileName_; }
  void setFileName(const QString& fileName) { fileName_ = fileName; }

  // The TfrxReport element and its properties (ReportOptions.*, PreviewOptions.*, ...).
  TemplateItem report() const { return TemplateItem(doc_.root.get()); }
  const XmlDocument& document() const { return doc_; }

  // Report pages in order; dialog and data pages are not among them.
  std::vector<TemplatePage> pages() const;
  bool isEmpty() const { return pages().empty(); }
  // A new page with the designer's defaults: A4 (paper size 9) portrait, 10 mm margins.
  TemplatePage addPage(const QString& name = QString(), int index = -1);
  void removePage(const TemplatePage& page);
  // Other top-level children (dialog pages, data pages, ...): kept, not laid out.
  std::vector<TemplateItem> otherPages() const;

  // The datasets the report names in its list ("Datasets", or an older file's PropData).
  QStringList datasetNames() const;
  void setDatasetNames(const QStringList& names);
  // Report variables as name and expression text, categories left out.
  std::vector<std::pair<QString, QString>> variables() const;
  void setVariable(const QString& name, const QString& expression);
  void removeVariable(const QString& name);
  // The report's script: kept and saved, never run.
  QString scriptText() const;

 private:
  XmlElement* ensureList(const QString& tag);

  XmlDocument doc_;
  QString fileName_;
};

}  // namespace tw::reports

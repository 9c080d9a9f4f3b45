#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "reports/data/reportdataset.h"
#include "reports/layout/prepared.h"
#include "reports/template/reporttemplate.h"

namespace tw::reports {

struct PrepareResult {
  bool ok = false;
  // What stopped the preparation, each naming its object.
  QStringList errors;
  // What was left out (objects the engine does not draw, scripts it does not run).
  QStringList messages;
};

// The report engine: one template, the datasets templates may read, and the pages last prepared.
// Everything runs on the caller's thread; datasets are read in place and must outlive a
// preparation.
class ReportEngine {
 public:
  ReportEngine();
  ~ReportEngine();
  ReportEngine(const ReportEngine&) = delete;
  ReportEngine& operator=(const ReportEngine&) = delete;

  // Datasets by their names; one of the same name is replaced. Not owned.
  void addDataset(ReportDataset* dataset);
  void removeDataset(const QString& name);
  ReportDataset* dataset(const QString& name) const;
  const std::vector<ReportDataset*>& datasets() const { return datasets_; }

  // Forgets the template (and its file name) first. A missing file leaves an empty report and
  // returns false; a damaged one throws tw::Error naming the file and leaves an empty report.
  bool loadFromFile(const QString& fileName);
  // The template, for editors; fileName() is the file it was loaded from or saved to.
  ReportTemplate& definition() { return template_; }
  const ReportTemplate& definition() const { return template_; }
  void setDefinition(ReportTemplate definition) { template_ = std::move(definition); }
  const QString& fileName() const { return template_.fileName(); }
  // An empty report without a file name; the prepared pages stay.
  void clear();

  // Called after each prepared page with the count so far; false stops the preparation.
  using PageHook = std::function<bool(int pages)>;
  // Prepares pages from the template and the datasets as they stand, dropping the pages prepared
  // before. Never throws for a bad template: errors come back in the result. Refused while a
  // preparation runs (a hook that lets events through can cause a second call).
  PrepareResult prepareReport(const PageHook& onPage = PageHook());
  bool isPreparing() const { return preparing_; }
  // The pages last prepared; shared, so a preview may keep showing them after they are dropped.
  std::shared_ptr<const PreparedReport> preparedReport() const { return prepared_; }
  int pageCount() const { return prepared_ ? int(prepared_->pages.size()) : 0; }

 private:
  ReportTemplate template_;
  std::vector<ReportDataset*> datasets_;
  std::shared_ptr<const PreparedReport> prepared_;
  bool preparing_ = false;
};

}  // namespace tw::reports

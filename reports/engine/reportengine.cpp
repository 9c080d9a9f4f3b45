#include "reports/engine/reportengine.h"

#include "core/error.h"
#include "reports/layout/compiler.h"
#include "reports/layout/preparer.h"

namespace tw::reports {

ReportEngine::ReportEngine() = default;
ReportEngine::~ReportEngine() = default;

void ReportEngine::addDataset(ReportDataset* dataset) {
  if (!dataset) return;
  removeDataset(dataset->name());
  datasets_.push_back(dataset);
}

void ReportEngine::removeDataset(const QString& name) {
  std::erase_if(datasets_, [&](ReportDataset* d) {
    return d->name().compare(name, Qt::CaseInsensitive) == 0;
  });
}

ReportDataset* ReportEngine::dataset(const QString& name) const {
  for (ReportDataset* d : datasets_)
    if (d->name().compare(name, Qt::CaseInsensitive) == 0) return d;
  return nullptr;
}

bool ReportEngine::loadFromFile(const QString& fileName) {
  clear();
  bool found = false;
  template_ = ReportTemplate::load(fileName, &found);
  return found;
}

void ReportEngine::clear() {
  template_ = ReportTemplate();
}

PrepareResult ReportEngine::prepareReport(const PageHook& onPage) {
  PrepareResult result;
  if (preparing_) {
    result.errors << QStringLiteral("A report is being prepared already");
    return result;
  }
  preparing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{preparing_};
  prepared_.reset();

  auto out = std::make_shared<PreparedReport>();
  Diagnostics diagnostics;
  try {
    std::unique_ptr<compiled::Report> report =
        compileReport(template_, datasets_, *out, diagnostics);
    result.messages = diagnostics.messages;
    if (!diagnostics.errors.isEmpty()) {
      result.errors = diagnostics.errors;
      return result;
    }
    Preparer preparer(*report, *out, onPage);
    if (!preparer.run()) {
      result.errors << QStringLiteral("The preparation was stopped");
      return result;
    }
  } catch (const Error& e) {
    result.errors << e.text();
    return result;
  } catch (const std::exception& e) {
    result.errors << QString::fromLocal8Bit(e.what());
    return result;
  }
  prepared_ = std::move(out);
  result.ok = true;
  return result;
}

}  // namespace tw::reports

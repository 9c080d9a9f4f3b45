#pragma once

#include <QString>

#include "reports/template/reporttemplate.h"

namespace tw::designer {

// Objects and bands are found by name: names are unique in a report, and unlike handles they
// survive undo and redo.
struct FoundObject {
  int page = -1;
  reports::TemplateBand band;
  reports::TemplateObject object;
  bool isNull() const { return object.isNull(); }
};
struct FoundBand {
  int page = -1;
  reports::TemplateBand band;
  bool isNull() const { return band.isNull(); }
};

FoundObject findObject(const reports::ReportTemplate& report, const QString& name);
FoundBand findBand(const reports::ReportTemplate& report, const QString& name);

// A name no band, object or page of the report has, after the class ("Memo7" for TfrxMemoView).
QString freshName(const reports::ReportTemplate& report, const QString& className);

// Gives a unique name to every band and object that has none or shares one (compared without
// case, as the format does), so the designer can tell them apart. True when a name changed.
bool makeNamesUnique(reports::ReportTemplate& report);

}  // namespace tw::designer

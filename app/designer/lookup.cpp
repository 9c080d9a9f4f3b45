#include "app/designer/lookup.h"

#include <QSet>

namespace tw::designer {

using reports::TemplateBand;
using reports::TemplateObject;

FoundObject findObject(const reports::ReportTemplate& report, const QString& name) {
  if (name.isEmpty()) return {};
  const auto pages = report.pages();
  for (size_t p = 0; p < pages.size(); ++p)
    for (const TemplateBand& band : pages[p].bands())
      for (const TemplateObject& object : band.objects())
        if (object.name().compare(name, Qt::CaseInsensitive) == 0) return {int(p), band, object};
  return {};
}

FoundBand findBand(const reports::ReportTemplate& report, const QString& name) {
  if (name.isEmpty()) return {};
  const auto pages = report.pages();
  for (size_t p = 0; p < pages.size(); ++p)
    for (const TemplateBand& band : pages[p].bands())
      if (band.name().compare(name, Qt::CaseInsensitive) == 0) return {int(p), band};
  return {};
}

QString freshName(const reports::ReportTemplate& report, const QString& className) {
  QString prefix = className;
  if (prefix.startsWith(QLatin1String("Tfrx"), Qt::CaseInsensitive)) prefix.remove(0, 4);
  if (prefix.endsWith(QLatin1String("View"), Qt::CaseInsensitive)) prefix.chop(4);
  if (prefix.isEmpty()) prefix = QStringLiteral("Object");
  return reports::uniqueName(*report.report().element(), prefix);
}

bool makeNamesUnique(reports::ReportTemplate& report) {
  QSet<QString> seen;
  // Pages keep theirs; they are never looked up by name here but take part in uniqueness.
  for (const auto& page : report.pages()) seen.insert(page.name().toLower());
  bool changed = false;
  const auto fix = [&](reports::TemplateItem item) {
    const QString name = item.name();
    if (!name.isEmpty() && !seen.contains(name.toLower())) {
      seen.insert(name.toLower());
      return;
    }
    const QString fresh = freshName(report, item.className());
    item.setName(fresh);
    seen.insert(fresh.toLower());
    changed = true;
  };
  for (const auto& page : report.pages()) {
    for (const TemplateBand& band : page.bands()) {
      fix(band);
      for (const TemplateObject& object : band.objects()) fix(object);
    }
  }
  return changed;
}

}  // namespace tw::designer

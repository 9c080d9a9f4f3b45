#include "reports/export/pagerange.h"

#include <QRegularExpression>
#include <set>

#include "core/error.h"
#include "reports/export/exportoptions.h"
#include "reports/layout/prepared.h"

namespace tw::reports {

std::vector<int> pageRange(const QString& text, int pageCount) {
  if (pageCount <= 0) throw Error(QStringLiteral("The report has no pages"));
  const QString t = text.trimmed();
  std::set<int> pages;
  if (t.isEmpty() || t.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
    for (int i = 0; i < pageCount; ++i) pages.insert(i);
  } else {
    static const QRegularExpression item(QStringLiteral("^\\s*(\\d+)\\s*(?:(-)\\s*(\\d*)\\s*)?$"));
    for (const QString& part : t.split(QLatin1Char(','))) {
      const QRegularExpressionMatch m = item.match(part);
      if (!m.hasMatch()) throw Error(QStringLiteral("\"%1\" is not a page range").arg(text));
      const int from = m.captured(1).toInt();
      int to = from;
      if (!m.captured(2).isEmpty())
        to = m.captured(3).isEmpty() ? pageCount : m.captured(3).toInt();
      if (from < 1 || to < from)
        throw Error(QStringLiteral("\"%1\" is not a page range").arg(text));
      for (int p = from; p <= std::min(to, pageCount); ++p) pages.insert(p - 1);
    }
  }
  if (pages.empty())
    throw Error(QStringLiteral("The page range \"%1\" holds no page of the report").arg(text));
  return std::vector<int>(pages.begin(), pages.end());
}

ExportPages exportPages(const PreparedReport& report, const ExportOptions& options) {
  ExportPages out;
  try {
    out.pages = pageRange(options.pageRange, int(report.pages.size()));
  } catch (const Error& e) {
    out.failure = ExportResult::failure(e.text());
  }
  return out;
}

}  // namespace tw::reports

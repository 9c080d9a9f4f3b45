#include "reports/export/rtfexport.h"

#include <QSaveFile>

#include "core/error.h"
#include "reports/export/pagerange.h"
#include "reports/export/rtfwriter.h"

namespace tw::reports {

ExportResult exportRtf(const PreparedReport& report, const QString& fileName,
                       const ExportOptions& options) {
  const ExportPages chosen = exportPages(report, options);
  if (chosen.failure) return *chosen.failure;
  const std::vector<int>& pages = chosen.pages;
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return ExportResult::cannotWrite(fileName, file.errorString());
  RtfWriter writer(report);
  bool written = file.write(writer.header(pages)) >= 0;
  for (size_t i = 0; i < pages.size() && written; ++i) {
    written = file.write(writer.page(pages[i], i == 0)) >= 0;
    if (options.progress && !options.progress(int(i) + 1, int(pages.size()))) {
      file.cancelWriting();
      return ExportResult::stopped();
    }
  }
  if (!written || file.write(RtfWriter::footer()) < 0 || !file.commit())
    return ExportResult::cannotWrite(fileName, file.errorString());
  return ExportResult::success();
}

}  // namespace tw::reports

#include "reports/export/pdfexport.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "core/error.h"
#include "reports/export/freedmemory.h"
#include "reports/export/pagerange.h"
#include "reports/render/pagepainter.h"

namespace tw::reports {

namespace {

// Device units are pixels at 96 dpi, the template's own: no scaling on the way.
constexpr int kResolution = 96;

QPageLayout layoutOf(const PreparedPage& page) {
  const QSizeF mm = page.sizeMm;
  const bool landscape = mm.width() > mm.height();
  const QPageSize size(landscape ? mm.transposed() : mm, QPageSize::Millimeter, QString(),
                       QPageSize::FuzzyMatch);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

}  // namespace

ExportResult exportPdf(const PreparedReport& report, const QString& fileName,
                       const ExportOptions& options) {
  const ExportPages chosen = exportPages(report, options);
  if (chosen.failure) return *chosen.failure;
  const std::vector<int>& pages = chosen.pages;
  const KeepFreedMemory keep;
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return ExportResult::cannotWrite(fileName, file.errorString());

  QPdfWriter writer(&file);
  writer.setCreator(QStringLiteral("Tillwise"));
  writer.setTitle(QStringLiteral("Tillwise"));
  writer.setResolution(kResolution);
  writer.setPageLayout(layoutOf(report.pages[size_t(pages.front())]));
  QPainter painter;
  if (!painter.begin(&writer)) {
    file.cancelWriting();
    return ExportResult::cannotWrite(fileName, QStringLiteral("no PDF writer"));
  }
  PagePainter pagePainter(report);
  pagePainter.setOpaquePictures(true);
  const double scale = kResolution / 96.0;
  for (size_t i = 0; i < pages.size(); ++i) {
    const PreparedPage& page = report.pages[size_t(pages[i])];
    if (i > 0) {
      writer.setPageLayout(layoutOf(page));
      writer.newPage();
    }
    pagePainter.paint(painter, pages[i], scale);
    if (options.progress && !options.progress(int(i) + 1, int(pages.size()))) {
      painter.end();
      file.cancelWriting();
      return ExportResult::stopped();
    }
  }
  painter.end();
  if (!file.commit()) return ExportResult::cannotWrite(fileName, file.errorString());
  return ExportResult::success();
}

}  // namespace tw::reports

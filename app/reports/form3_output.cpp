// The report window's print and export commands. Each prepares the report again from the data as
// it stands now, and each closes the window at its end, whatever happened.
#include <QPrinter>

#include "app/reports/form3.h"
#include "app/reports/reportpreview.h"
#include "app/reports/reportprinting.h"
#include "core/dialogs.h"
#include "core/error.h"
#include "core/formats.h"
#include "reports/export/pagerange.h"
#include "reports/export/pdfexport.h"
#include "reports/export/rtfexport.h"
#include "reports/export/xlsxexport.h"

namespace tw {

namespace {

// One row for each export format. The writers share one signature, so exportAs picks a row and
// calls through it without branching on the format.
struct Filter {
  QString format;      // the button's caption
  QString fileFilter;  // the save dialog's
  QString suffix;
  reports::ExportResult (*write)(const reports::PreparedReport&, const QString&,
                                 const reports::ExportOptions&);
};

// Closes the window from its destructor, so early returns and exceptions in a command close it as
// well. Declared first in a command, it is destroyed last, after the dialogs' and the export's
// locals are gone. Copying is off because a copy would close the window a second time.
class CloseAtEnd {
 public:
  explicit CloseAtEnd(QWidget* window) : window_(window) {}
  ~CloseAtEnd() { window_->close(); }
  CloseAtEnd(const CloseAtEnd&) = delete;
  CloseAtEnd& operator=(const CloseAtEnd&) = delete;

 private:
  QWidget* window_;
};

// Matches the caption exactly. The table is static, so the returned reference stays valid after
// the call. Note that "XLS" leads to an .xlsx file.
const Filter& filterOf(const QString& format) {
  static const Filter filters[] = {
      {QStringLiteral("PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"),
       &reports::exportPdf},
      {QStringLiteral("RTF"), QStringLiteral("RTF (*.rtf)"), QStringLiteral("rtf"),
       &reports::exportRtf},
      // A workbook of our own writing: no spreadsheet program is needed.
      {QStringLiteral("XLS"), QStringLiteral("Excel (*.xlsx)"), QStringLiteral("xlsx"),
       &reports::exportXlsx},
  };
  for (const Filter& f : filters)
    if (f.format == format) return f;
  throw Error(QStringLiteral("No export to ") + format);
}

}  // namespace

void TForm3::Button1Click() {
  const CloseAtEnd closing(this);
  showReport();
  // This shared pointer keeps the pages alive while the dialogs below run, even if the engine
  // replaces its own report meanwhile.
  const std::shared_ptr<const reports::PreparedReport> report = frxReport1.preparedReport();
  if (!report || report->pages.empty()) return;
  Dialogs& dialogs = Dialogs::current();
  if (dialogs.printerNames().isEmpty()) {
    dialogs.message(QStringLiteral("Не установлен ни один принтер. Печать невозможна."),
                    windowTitle(), Dialogs::Icon::Error);
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  if (!dialogs.print(printer, int(report->pages.size()))) return;
  // The order matters: an invalid printer is never handed to printReport, and a false from either
  // test ends in the same message. The current page is passed counted from 0.
  if (!printer.isValid() || !printReport(*report, printer, frxPreview1->currentPage()))
    dialogs.message(
        QStringLiteral("Принтер \"%1\" недоступен. Отчёт не напечатан.").arg(printer.printerName()),
        windowTitle(), Dialogs::Icon::Error);
}

void TForm3::Button2Click() {
  exportAs(QStringLiteral("RTF"));
}

void TForm3::Button3Click() {
  exportAs(QStringLiteral("PDF"));
}

void TForm3::Button4Click() {
  exportAs(QStringLiteral("XLS"));
}

void TForm3::exportAs(const QString& format) {
  const CloseAtEnd closing(this);
  // Looked up before the report is prepared, so an unknown format throws without that work; the
  // window still closes.
  const Filter& filter = filterOf(format);
  showReport();
  const std::shared_ptr<const reports::PreparedReport> report = frxReport1.preparedReport();
  if (!report || report->pages.empty()) return;
  const int pageCount = int(report->pages.size());
  Dialogs& dialogs = Dialogs::current();

  Dialogs::ExportRequest options;
  options.format = filter.format;
  options.pageCount = pageCount;
  // The dialog counts pages from 1, the preview from 0: index 4 is offered as page 5.
  options.currentPage = frxPreview1->currentPage() + 1;
  if (!dialogs.exportOptions(options)) return;

  Dialogs::FileRequest file;
  file.filter = filter.fileFilter;
  // Every export proposes the day's name, without a folder.
  file.fileName = QStringLiteral("Отчёт (") + formats::shortDate(host_.today()) + QLatin1Char(')');
  file.defaultSuffix = filter.suffix;
  const QString path = dialogs.saveFile(file);
  if (path.isEmpty()) return;

  // The range is resolved here for two reasons: its size is the progress maximum, and a range that
  // throws is reported before any file is written.
  int total = 0;
  try {
    total = int(reports::pageRange(options.pages, pageCount).size());
  } catch (const Error& e) {
    dialogs.message(e.text(), windowTitle(), Dialogs::Icon::Error);
    return;
  }
  std::unique_ptr<Dialogs::Progress> progress = dialogs.progress(
      QStringLiteral("Экспорт в ") + filter.format + QStringLiteral("..."), windowTitle(), total);
  reports::ExportOptions how;
  how.pageRange = options.pages;
  // The lambda holds progress by reference, so progress must stay alive until write returns. Its
  // false answer carries a cancel back to the writer.
  how.progress = [&progress](int done, int) { return progress->setValue(done); };
  const reports::ExportResult result = filter.write(*report, path, how);
  // The progress window goes first, so that it does not stand in front of the message box below.
  progress.reset();
  if (!result.ok) {
    // A cancelled export ends silently, since the user asked for it.
    if (!result.cancelled) dialogs.message(result.error, windowTitle(), Dialogs::Icon::Error);
    return;
  }
  if (options.openAfter) host_.openFile(path);
}

}  // namespace tw

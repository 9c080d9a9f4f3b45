#include "reports/export/xlsxexport.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cmath>

#include "core/error.h"
#include "reports/export/pagerange.h"
#include "reports/export/sheetgrid.h"
#include "reports/layout/textmetrics.h"
#include "reports/template/units.h"

namespace tw::reports {

namespace {

const char* const kSheetName = "Отчёт";

quint32 rgb(const QColor& c) {
  return quint32(c.rgb() & 0xFFFFFF);
}

quint8 border(double width, Qt::PenStyle style) {
  switch (style) {
    case Qt::DashLine:
      return LXW_BORDER_DASHED;
    case Qt::DotLine:
      return LXW_BORDER_DOTTED;
    case Qt::DashDotLine:
      return LXW_BORDER_DASH_DOT;
    case Qt::DashDotDotLine:
      return LXW_BORDER_DASH_DOT_DOT;
    default:
      return width < 1.5 ? LXW_BORDER_THIN : width < 2.5 ? LXW_BORDER_MEDIUM : LXW_BORDER_THICK;
  }
}

// A cell's text: word wrap's soft breaks go (the cell wraps by itself), and a text that reads like
// the format's own escape (_x0041_) gets its underscore escaped.
QByteArray cellText(const QString& laidOut) {
  QString t;
  t.reserve(laidOut.size());
  for (QChar c : laidOut) {
    if (c == kSoftBreak)
      t += QLatin1Char(' ');
    else if (c != kWordBreak)
      t += c;
  }
  if (t.contains(QLatin1String("_x"))) {
    static const QRegularExpression escape(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    t.replace(escape, QStringLiteral("_x005F_"));
  }
  return t.toUtf8();
}

class Formats {
 public:
  Formats(lxw_workbook* workbook, const PreparedReport& report) : wb_(workbook), report_(report) {}

  lxw_format* get(const PreparedItem& item, bool typed) {
    const bool wrap = report_.style(item.style).wordWrap &&
                      std::any_of(item.text.begin(), item.text.end(), isLineBreak);
    const int number = typed ? item.extra : -1;
    const quint64 key =
        (quint64(item.style) << 32) | (quint64(quint32(number + 1)) << 1) | (wrap ? 1 : 0);
    auto it = cache_.constFind(key);
    if (it != cache_.constEnd()) return *it;
    lxw_format* f = make(report_.style(item.style), number, wrap);
    cache_.insert(key, f);
    return f;
  }

 private:
  lxw_format* make(const ItemStyle& s, int number, bool wrap) {
    lxw_format* f = workbook_add_format(wb_);
    format_set_font_name(f, s.family.toUtf8().constData());
    format_set_font_size(f, s.pixelSize * 0.75);
    if (s.bold) format_set_bold(f);
    if (s.italic) format_set_italic(f);
    if (s.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (s.strikeOut) format_set_font_strikeout(f);
    if (rgb(s.color) != 0) format_set_font_color(f, rgb(s.color));
    switch (s.hAlign) {
      case ItemStyle::Right:
        format_set_align(f, LXW_ALIGN_RIGHT);
        break;
      case ItemStyle::Center:
        format_set_align(f, LXW_ALIGN_CENTER);
        break;
      case ItemStyle::Justify:
        format_set_align(f, LXW_ALIGN_JUSTIFY);
        break;
      default:
        format_set_align(f, LXW_ALIGN_LEFT);
    }
    format_set_align(f, s.vAlign == ItemStyle::Bottom   ? LXW_ALIGN_VERTICAL_BOTTOM
                        : s.vAlign == ItemStyle::Middle ? LXW_ALIGN_VERTICAL_CENTER
                                                        : LXW_ALIGN_VERTICAL_TOP);
    if (wrap) format_set_text_wrap(f);
    if (s.rotation == 90) format_set_rotation(f, 90);
    if (s.rotation == 270) format_set_rotation(f, -90);
    const quint8 b = border(s.frameWidth, s.frameStyle);
    if (s.frame & ItemStyle::FrameLeft) {
      format_set_left(f, b);
      format_set_left_color(f, rgb(s.frameColor));
    }
    if (s.frame & ItemStyle::FrameRight) {
      format_set_right(f, b);
      format_set_right_color(f, rgb(s.frameColor));
    }
    if (s.frame & ItemStyle::FrameTop) {
      format_set_top(f, b);
      format_set_top_color(f, rgb(s.frameColor));
    }
    if (s.frame & ItemStyle::FrameBottom) {
      format_set_bottom(f, b);
      format_set_bottom_color(f, rgb(s.frameColor));
    }
    if (s.fill.isValid()) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, rgb(s.fill));
    }
    if (number >= 0 && number < report_.numberFormats.size())
      format_set_num_format(f, report_.numberFormats[number].toUtf8().constData());
    return f;
  }

  lxw_workbook* wb_;
  const PreparedReport& report_;
  QHash<quint64, lxw_format*> cache_;
};

QString libraryError(lxw_error error) {
  return QString::fromUtf8(lxw_strerror(error));
}

}  // namespace

ExportResult exportXlsx(const PreparedReport& report, const QString& fileName,
                        const ExportOptions& options) {
  const ExportPages chosen = exportPages(report, options);
  if (chosen.failure) return *chosen.failure;
  const std::vector<int>& pages = chosen.pages;
  const auto cannot = [&](const QString& why) { return ExportResult::cannotWrite(fileName, why); };
  // The library writes its zip only when closed, to a file of its own: a scratch file first.
  QTemporaryDir scratch;
  if (!scratch.isValid()) return cannot(scratch.errorString());
  const QString scratchFile = scratch.filePath(QStringLiteral("report.xlsx"));
  lxw_workbook* workbook = workbook_new(QFile::encodeName(scratchFile).constData());
  if (!workbook) return cannot(QStringLiteral("no workbook"));
  struct Owner {
    lxw_workbook*& wb;
    ~Owner() {
      if (wb) lxw_workbook_free(wb);
    }
  } owner{workbook};
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, kSheetName);

  const SheetGrid grid(report, pages);
  if (grid.rowHeights().size() > LXW_ROW_MAX || grid.columnWidths().size() > LXW_COL_MAX)
    return cannot(QStringLiteral("the pages need %1 rows and %2 columns; a worksheet holds at most "
                                 "%3 rows and %4 columns (export fewer pages)")
                      .arg(grid.rowHeights().size())
                      .arg(grid.columnWidths().size())
                      .arg(LXW_ROW_MAX)
                      .arg(LXW_COL_MAX));
  for (size_t c = 0; c < grid.columnWidths().size(); ++c)
    worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c),
                                std::lround(grid.columnWidths()[c]), nullptr);
  for (size_t r = 0; r < grid.rowHeights().size(); ++r)
    worksheet_set_row_pixels(sheet, lxw_row_t(r), std::max(1l, std::lround(grid.rowHeights()[r])),
                             nullptr);

  const PreparedPage& first = report.pages[size_t(pages.front())];
  if (first.paperSize > 0 && first.paperSize < 256)
    worksheet_set_paper(sheet, uint8_t(first.paperSize));
  if (first.sizeMm.width() > first.sizeMm.height()) worksheet_set_landscape(sheet);
  const double inch = 25.4;
  worksheet_set_margins(sheet, first.marginsMm.left() / inch, first.marginsMm.right() / inch,
                        first.marginsMm.top() / inch, first.marginsMm.bottom() / inch);
  // The sheet's own page breaks where the pages began (the format keeps at most 1023).
  std::vector<lxw_row_t> breaks;
  for (size_t i = 1; i < grid.pageRows().size() && breaks.size() < LXW_BREAKS_MAX; ++i)
    if (grid.pageRows()[i] > 0) breaks.push_back(lxw_row_t(grid.pageRows()[i]));
  breaks.push_back(0);
  if (breaks.size() > 1) worksheet_set_h_pagebreaks(sheet, breaks.data());

  Formats formats(workbook, report);
  const std::vector<SheetGrid::Cell>& cells = grid.cells();
  size_t next = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    for (; next < cells.size() && cells[next].page == pages[i]; ++next) {
      const SheetGrid::Cell& cell = cells[next];
      const PreparedItem& item = report.pages[size_t(cell.page)].items[size_t(cell.item)];
      const bool typed = item.valueKind != PreparedItem::ValueKind::None;
      lxw_format* format = formats.get(item, typed);
      const lxw_row_t row = lxw_row_t(cell.row);
      const lxw_col_t col = lxw_col_t(cell.col);
      lxw_error error = LXW_NO_ERROR;
      const QByteArray text = typed ? QByteArray() : cellText(item.text);
      if (cell.lastRow > cell.row || cell.lastCol > cell.col)
        error = worksheet_merge_range(sheet, row, col, lxw_row_t(cell.lastRow),
                                      lxw_col_t(cell.lastCol), text.constData(), format);
      if (error == LXW_NO_ERROR) {
        if (typed)
          error = worksheet_write_number(sheet, row, col, item.number, format);
        else if (text.isEmpty())
          error = worksheet_write_blank(sheet, row, col, format);
        else
          error = worksheet_write_string(sheet, row, col, text.constData(), format);
      }
      if (error != LXW_NO_ERROR) return cannot(libraryError(error));
    }
    if (options.progress && !options.progress(int(i) + 1, int(pages.size())))
      return ExportResult::stopped();
  }

  const lxw_error closed = workbook_close(workbook);
  workbook = nullptr;
  if (closed != LXW_NO_ERROR) return cannot(libraryError(closed));
  QFile made(scratchFile);
  if (!made.open(QIODevice::ReadOnly)) return cannot(made.errorString());
  QSaveFile target(fileName);
  if (!target.open(QIODevice::WriteOnly)) return cannot(target.errorString());
  while (!made.atEnd()) {
    const QByteArray chunk = made.read(1 << 20);
    if (chunk.isEmpty() || target.write(chunk) != chunk.size()) return cannot(target.errorString());
  }
  if (!target.commit()) return cannot(target.errorString());
  return ExportResult::success();
}

}  // namespace tw::reports

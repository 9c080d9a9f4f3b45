#include "workbookwrite.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include "core/error.h"

namespace tw {

namespace {

QString sheetNameProblem(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("is empty");
  if (name.size() > LXW_SHEETNAME_MAX) return QStringLiteral("is too long");
  for (QChar c : QStringLiteral("[]:*?/\\"))
    if (name.contains(c)) return QStringLiteral("holds ") + c;
  if (name.startsWith(u'\'') || name.endsWith(u'\''))
    return QStringLiteral("starts or ends with an apostrophe");
  if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("is reserved");
  return {};
}

// A text that itself reads like an escape (_x0041_) would come back as the character it names;
// its underscore is escaped as the format asks (_x005F_x0041_).
QString escapeLiteralEscapes(const QString& text) {
  static const QRegularExpression escape(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
  if (!text.contains(QLatin1String("_x"))) return text;
  QString escaped = text;
  return escaped.replace(escape, QStringLiteral("_x005F_"));
}

QString libraryError(lxw_error error) {
  return QString::fromUtf8(lxw_strerror(error));
}

}  // namespace

WorkbookWriter::WorkbookWriter(const QString& sheetName) {
  const QString problem = sheetNameProblem(sheetName);
  if (!problem.isEmpty())
    throw Error(QStringLiteral("The sheet name \"%1\" %2").arg(sheetName, problem));
  if (!scratch_.isValid())
    throw Error(QStringLiteral("No temporary folder: ") + scratch_.errorString());
  // The library writes its zip only at the save; it goes to a scratch file first so that a failed
  // save never leaves half a workbook in place of the user's file.
  scratchFile_ = scratch_.filePath(QStringLiteral("workbook.xlsx"));
  workbook_ = workbook_new(QFile::encodeName(scratchFile_).constData());
  if (!workbook_) throw Error(QStringLiteral("Cannot make a new workbook"));
  sheet_ = workbook_add_worksheet(workbook_, sheetName.toUtf8().constData());
  if (!sheet_) throw Error(QStringLiteral("The sheet name \"%1\" is refused").arg(sheetName));
}

WorkbookWriter::~WorkbookWriter() {
  if (workbook_) lxw_workbook_free(workbook_);
}

void WorkbookWriter::setText(int row, int column, const QString& text) {
  if (!sheet_) throw Error(QStringLiteral("The workbook is already saved"));
  const lxw_error error =
      worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column),
                             escapeLiteralEscapes(text).toUtf8().constData(), nullptr);
  if (error != LXW_NO_ERROR)
    throw Error(
        QStringLiteral("Cell %1, %2 refused: %3").arg(row).arg(column).arg(libraryError(error)));
}

bool WorkbookWriter::saveAs(const QString& fileName) {
  if (!workbook_) return false;
  const lxw_error error = workbook_close(workbook_);
  workbook_ = nullptr;
  sheet_ = nullptr;
  if (error != LXW_NO_ERROR) return false;
  QFile made(scratchFile_);
  if (!made.open(QIODevice::ReadOnly)) return false;
  QSaveFile target(fileName);
  if (!target.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = made.readAll();
  if (bytes.size() != made.size() || target.write(bytes) != bytes.size()) return false;
  return target.commit();
}

}  // namespace tw

#pragma once

#include <QString>
#include <QTemporaryDir>

struct lxw_workbook;
struct lxw_worksheet;

namespace tw {

// A new .xlsx workbook of one worksheet, written cell by cell and then saved to its file in one
// step. Everything before the save that the workbook refuses is a tw::Error.
class WorkbookWriter {
 public:
  // Refuses a sheet name that Excel would refuse: empty, longer than 31 characters, holding one
  // of [ ] : * ? / \, starting or ending with an apostrophe, or "History".
  explicit WorkbookWriter(const QString& sheetName);
  ~WorkbookWriter();  // an unsaved workbook is dropped
  WorkbookWriter(const WorkbookWriter&) = delete;
  WorkbookWriter& operator=(const WorkbookWriter&) = delete;

  // A text cell (row and column from 0); the text is stored as it stands, a number's text too.
  void setText(int row, int column, const QString& text);
  // Writes the workbook to fileName, replacing a file of that name only once the new one is
  // complete; false when it could not be written, and an earlier file is then left as it was.
  // The workbook is gone afterwards either way.
  bool saveAs(const QString& fileName);

 private:
  QTemporaryDir scratch_;
  QString scratchFile_;
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
};

}  // namespace tw

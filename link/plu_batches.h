#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace tw {
class CodeGridModel;
}

namespace tw::link {

// The write takes the grid's code table this many rows at a time.
constexpr int kPluWriteBatchRows = 100;

// One batch of the write: its two arrays, closed, and the last grid row it took.
struct PluWriteBatch {
  QString NewItems;       // "]" when the batch has no new code
  QString ExistingItems;  // "]" when the batch has no code the register holds
  int lastRow = 0;
};

// Walks the code table of the grid (rows 1 to the first row whose code cell is empty) batch by
// batch. A row goes into ExistingItems when its code cell's text equals one of the register's codes
// exactly, into NewItems otherwise; a row without a name, or with a bare-valued cell that holds no
// number, is listed in SkippedRows instead and still counts toward its batch.
class PluWriteBatches {
 public:
  PluWriteBatches(const CodeGridModel& grid, const QStringList& registerCodes,
                  bool barCodeSupported);

  // The code cell of the next row is empty.
  bool atEnd() const;
  // Takes the rows of the next batch as they stand in the grid now.
  PluWriteBatch next();

  const QString& LastWrittenCode() const { return lastWrittenCode_; }
  const QString& SkippedRows() const { return skippedRows_; }

 private:
  const CodeGridModel& grid_;
  QSet<QString> registerCodes_;
  bool barCodeSupported_;
  int row_ = 1;
  int batch_ = 1;
  QString lastWrittenCode_ = QStringLiteral("0");
  QString skippedRows_ = QStringLiteral("Пропущено №");
};

}  // namespace tw::link

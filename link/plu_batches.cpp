#include "link/plu_batches.h"

#include "codetable/codegridmodel.h"
#include "link/plu_item.h"

namespace tw::link {

namespace {

// "[" with its items, each followed by a comma: the last character goes and "]" closes it, so an
// array without items becomes "]".
void closeArray(QString& items) {
  items.chop(1);
  items += QLatin1Char(']');
}

}  // namespace

PluWriteBatches::PluWriteBatches(const CodeGridModel& grid, const QStringList& registerCodes,
                                 bool barCodeSupported)
    : grid_(grid),
      registerCodes_(registerCodes.begin(), registerCodes.end()),
      barCodeSupported_(barCodeSupported) {}

bool PluWriteBatches::atEnd() const {
  return grid_.cell(0, row_).isEmpty();
}

PluWriteBatch PluWriteBatches::next() {
  PluWriteBatch batch;
  // Room for a batch of typical items, so the arrays grow without copying.
  batch.NewItems.reserve(kPluWriteBatchRows * 160);
  batch.ExistingItems.reserve(kPluWriteBatchRows * 160);
  batch.NewItems += QLatin1Char('[');
  batch.ExistingItems += QLatin1Char('[');
  while (row_ <= kPluWriteBatchRows * batch_) {
    const QString code = grid_.cell(0, row_);
    if (code.isEmpty()) break;
    QString& items = registerCodes_.contains(code) ? batch.ExistingItems : batch.NewItems;
    if (!grid_.cell(1, row_).isEmpty() && appendPluItem(items, grid_, row_, barCodeSupported_)) {
      lastWrittenCode_ = code;
    } else {
      skippedRows_ += QString::number(row_) + QStringLiteral(", ");
    }
    ++row_;
  }
  ++batch_;
  closeArray(batch.NewItems);
  closeArray(batch.ExistingItems);
  batch.lastRow = row_ - 1;
  return batch;
}

}  // namespace tw::link

#pragma once

#include <QDateTime>

namespace tw {

namespace store {
class Query;
}
namespace dbctl {
class DBGrid;
}

// What the report launchers set up before a report reads the data.

// Sorts the sales lines ascending by the field of the sales grid's column that stands at a
// position (the user may have dragged the columns). Throws tw::Error when the query is closed.
void sortSalesByColumn(store::Query& rep, const dbctl::DBGrid& grid, int position);
// Reopens the receipt-line query over every stored line; linked to its receipt, the journal
// page's line grid still shows the current receipt's lines.
void openAllReceiptLines(store::Query& pr);
// Reopens the receipt query over the receipts of the register that its master names whose time
// lies in the period, both bounds included.
void openReceiptsOfPeriod(store::Query& ch, const QDateTime& start, const QDateTime& end);

}  // namespace tw

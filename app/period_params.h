#pragma once

#include <QDateTime>

namespace tw {

namespace store {
class Query;
}

// Gives a query's period bounds :datN and :datK their date-times.
void setPeriodParams(store::Query& q, const QDateTime& start, const QDateTime& end);

}  // namespace tw

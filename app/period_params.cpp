#include "app/period_params.h"

#include "store/query.h"

namespace tw {

void setPeriodParams(store::Query& q, const QDateTime& start, const QDateTime& end) {
  store::Param& datN = q.paramByName(QStringLiteral("datN"));
  store::Param& datK = q.paramByName(QStringLiteral("datK"));
  datN.setType(store::Param::Type::DateTime);
  datK.setType(store::Param::Type::DateTime);
  datN.setValue(start);
  datK.setValue(end);
}

}  // namespace tw

#include "app/report_data.h"

#include "app/dbctl/dbgrid.h"
#include "app/period_params.h"
#include "store/query.h"

namespace tw {

void sortSalesByColumn(store::Query& rep, const dbctl::DBGrid& grid, int position) {
  rep.setSort(grid.fieldAtPosition(position) + QStringLiteral(" ASC"));
}

void openAllReceiptLines(store::Query& pr) {
  pr.close();
  pr.setSQL(QStringLiteral("select * from tb_pr "));
  pr.open();
}

void openReceiptsOfPeriod(store::Query& ch, const QDateTime& start, const QDateTime& end) {
  ch.close();
  ch.setSQL(QStringLiteral("select * from tb_ch  where  data_ch BETWEEN  :datN and :datK ") +
            QStringLiteral(" AND zn=:zn"));
  setPeriodParams(ch, start, end);
  ch.open();
}

}  // namespace tw

#include "store_fixture.h"

#include <sqlite3.h>

namespace tw::test {

const char* const kJournalRows = R"sql(
INSERT INTO tb_zn (zn, ip, pass, inf) VALUES ('AA1', '10.0.0.1', 'pa', 'Shop A'),
                                             ('BB2', '10.0.0.2', 'pb', 'Shop B');
INSERT INTO tb_z (zn, z, data_z, NChk, NRet, STax0) VALUES
  ('AA1', 1, '2024-01-01 21:00:00', 2, 0, '15.50'),
  ('AA1', 2, '2024-01-02 21:00:00', 1, 0, '7.00'),
  ('BB2', 1, '2024-01-01 22:00:00', 2, 0, '40.00');
INSERT INTO tb_ch (di_chek, type_ch, data_ch, z, sum_ch, zn) VALUES
  (2, 'Фиск.чек', '2024-01-01 11:00:00', 1, '5.50', 'AA1'),
  (1, 'Фиск.чек', '2024-01-01 10:00:00', 1, '10.00', 'AA1'),
  (3, 'Фиск.чек', '2024-01-02 10:00:00', 2, '7.00', 'AA1'),
  (1, 'Фиск.чек', '2024-01-01 12:00:00', 1, '30.00', 'BB2'),
  (2, 'Возврат', '2024-01-01 13:00:00', 1, '10.00', 'BB2');
INSERT INTO tb_pr (di_pr, di_chek, data_pr, code_pr, name_pr, qty_pr, price_pr, sum_pr, tax_pr, zn) VALUES
  (11, 2, '2024-01-01 11:00:00', '11', 'Чай', 1, 5.5, 5.5, '1', 'AA1'),
  (12, 1, '2024-01-01 10:00:00', '12', 'Хлеб', 1, 4, 4, '1', 'AA1'),
  (13, 1, '2024-01-01 10:00:00', '13', 'Молоко', 2, 3, 6, '1', 'AA1'),
  (14, 3, '2024-01-02 10:00:00', '14', 'Сыр', 1, 7, 7, '1', 'AA1'),
  (21, 1, '2024-01-01 12:00:00', '21', 'Кофе', 3, 10, 30, '2', 'BB2'),
  (22, 2, '2024-01-01 13:00:00', '22', 'Сок', -1, 10, -10, '2', 'BB2');
)sql";

StoreTest::StoreTest() {
  db.exec(QString::fromUtf8(kJournalRows));
  con.open(db.path());
}

QStringList columnOf(const store::Query& query, const QString& field) {
  QStringList out;
  const store::Field* f = query.findField(field);
  if (!f) return out;
  for (int row = 0; row < query.recordCount(); ++row)
    out.append(f->textOf(query.valueAt(row, f->index())));
  return out;
}

StatementCounter::StatementCounter(store::Database& db) : db_(db) {
  sqlite3_trace_v2(
      db.handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* context, void*, void*) {
        ++static_cast<StatementCounter*>(context)->count;
        return 0;
      },
      this);
}

StatementCounter::~StatementCounter() {
  sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr);
}

}  // namespace tw::test

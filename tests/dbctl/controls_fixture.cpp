#include "controls_fixture.h"

namespace tw::test {

ControlsTest::ControlsTest() : form(QByteArray(32, 'k')) {
  db.exec(QStringLiteral(
      "INSERT INTO tb_zn (zn, ip, pass, inf) VALUES ('TK48001', '10.0.0.1', 'pass1', 'Магазин 1'),"
      "  ('ZU50002', '10.0.0.2', 'pass22', 'Магазин 2' || char(13, 10) || 'Киев'),"
      "  ('ZU50003', '10.0.0.3', 'p3', NULL);"
      "INSERT INTO tb_pr (di_pr, di_chek, name_pr, qty_pr, price_pr, sum_pr, zn) VALUES"
      "  (1, 1, 'Хлеб', 1.5, 4, 6, 'TK48001'), (2, 1, 'Чай', 2, 3.25, 6.5, 'TK48001'),"
      "  (3, 2, 'Сок', 1, 10, 10, 'ZU50002');"));
  form.FormCreate(db.folder(), host);
  if (!host.errors.isEmpty()) ADD_FAILURE() << "the database did not open";
}

}  // namespace tw::test

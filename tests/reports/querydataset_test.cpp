// Reports over the program's queries.
#include "reports/data/querydataset.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include "store/form2.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/form2_host.h"
#include "tests/support/testdb.h"

namespace tw::reports {
namespace {

using test::band;
using test::memo;

class QueryReport : public ::testing::Test {
 protected:
  QueryReport() {
    db.exec(QStringLiteral(
        "INSERT INTO tb_zn (zn, ip, pass, inf) VALUES ('AA1', '10.0.0.1', 'pa', 'Shop A'),"
        " ('BB2', '10.0.0.2', 'pb', 'Shop B');"
        "INSERT INTO tb_pr (di_pr, di_chek, data_pr, code_pr, name_pr, qty_pr, price_pr, sum_pr, "
        "tax_pr, zn) VALUES"
        " (11, 2, '2024-01-01 11:00:00', '11', 'Чай', 1, 5.5, 5.5, '1', 'AA1'),"
        " (12, 1, '2024-01-01 10:00:00', '12', 'Хлеб', 1.5, 4, 6, '1', 'AA1'),"
        " (11, 3, '2024-01-02 10:00:00', '11', 'Чай', 2, 5.5, 11, '1', 'AA1'),"
        " (21, 1, '2024-01-01 12:00:00', '21', 'Кофе', 3, 10, 30, '2', 'BB2');"
        "INSERT INTO tb_k (name_pr, type, kf) VALUES ('Чай', 'напиток', 0.25);"));
    form.FormCreate(db.folder(), host);
  }

  test::TestDatabase db;
  store::TForm2 form{QByteArray(crypto_secretbox_KEYBYTES, 3)};
  test::RecordingForm2Host host;
};

TEST_F(QueryReport, ReadsTheQueryAsItStandsAndLeavesItOpenAtItsEnd) {
  form.qry_rep.setSort(QStringLiteral("sum_pr DESC"));
  form.qry_rep.setFilter(QStringLiteral("name_pr LIKE '%а%'"));
  form.qry_rep.setFiltered(true);
  QueryDataset lines(QStringLiteral("frxDBDataset1"), &form.qry_rep);
  const QByteArray xml = test::reportXml(
      band("TfrxMasterData", "MasterData1", 10, 20,
           memo("Name", 0, 0, 200, 20, "[frxDBDataset1.\"name_pr\"] [<frxDBDataset1.\"sum_pr\">]") +
               "<TfrxMemoView Name=\"Qty\" Left=\"200\" Width=\"100\" Height=\"20\" "
               "DataSet=\"frxDBDataset1\" DataField=\"qty_pr\"/>",
           "DataSet=\"frxDBDataset1\" DataSetName=\"frxDBDataset1\""));
  auto report = test::prepare(xml, {&lines});
  ASSERT_TRUE(report);
  // Only the active register's lines, filtered and in the query's order; a bound field shows its
  // display format.
  EXPECT_EQ(test::joined(test::allTexts(*report)),
            test::joined({"Чай 11", "2.000", "Чай 5.5", "1.000"}));
  EXPECT_TRUE(form.qry_rep.isActive());
  EXPECT_TRUE(form.qry_rep.eof());
  EXPECT_EQ(form.qry_rep.recNo(), 1);
  EXPECT_EQ(form.qry_rep.sort(), QStringLiteral("sum_pr DESC"));
  EXPECT_TRUE(form.qry_rep.filtered());
}

TEST_F(QueryReport, ClosedQueryBehindADataSourceIsOpenedAndStaysOpen) {
  form.qry_pz.close();
  QueryDataset figures(QStringLiteral("frxDBDataset2"), &form.ds_pz);
  const QByteArray xml = test::reportXml(
      band("TfrxMasterData", "MasterData1", 10, 20,
           memo("M", 0, 0, 400, 20,
                "[frxDBDataset2.\"name_pr\"] [frxDBDataset2.\"type\"] [frxDBDataset2.\"kolvo\"]"),
           "DataSet=\"frxDBDataset2\""));
  auto report = test::prepare(xml, {&figures});
  ASSERT_TRUE(report);
  EXPECT_EQ(test::joined(test::allTexts(*report)), test::joined({"Чай напиток 0.75"}));
  EXPECT_TRUE(form.qry_pz.isActive());
}

TEST_F(QueryReport, FieldTheQueryDoesNotHaveFailsNamingIt) {
  QueryDataset lines(QStringLiteral("frxDBDataset1"), &form.qry_rep);
  const QStringList errors = test::prepareErrors(
      test::reportXml(band("TfrxReportTitle", "RT", 0, 20,
                           memo("M", 0, 0, 100, 20, "[frxDBDataset1.\"price\"]"))),
      {&lines});
  EXPECT_EQ(
      errors,
      QStringList{
          "M: dataset \"frxDBDataset1\" has no field \"price\" in [frxDBDataset1.\"price\"]"});
}

}  // namespace
}  // namespace tw::reports

// The sales queries read while the window shows: their grids fill once the rows are in, with what
// a start that reads them first shows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>

#include "app/dbctl/dbgrid.h"
#include "store/form2.h"
#include "tests/app/app_fixture.h"

namespace tw::test {
namespace {

const char* kSales = R"(
  INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', 'pw'), ('TK2', '10.0.0.2', 'pw');
  INSERT INTO tb_k (name_pr, type, kf) VALUES ('Пиво', 'алкоголь', 0.5), ('Сок', 'напиток', 1);
  INSERT INTO tb_pr (di_pr, data_pr, name_pr, qty_pr, sum_pr, zn) VALUES
    (1, '2016-02-01 10:00:00', 'Пиво', 2,  4, 'TK1'),
    (2, '2016-01-01 00:00:00', 'Сок',  3,  9, 'TK1'),
    (3, '2015-12-31 23:59:59', 'Вино', 5, 15, 'TK1'),
    (4, '2016-02-03 09:00:00', 'Хлеб', 1,  2, 'TK1'),
    (1, '2016-02-01 10:00:00', 'Пиво', 10, 20, 'TK2');
)";

// The sales grid, the "Приказ 49" figures and the unclassified names.
QList<QStringList> salesGrids(TForm1& f) {
  return {gridRows(f.dbgrd3), gridRows(f.DBGrid3), gridRows(f.DBGrid4)};
}

TEST(ReadAheadTest, TheSalesGridsFillWithWhatAStartThatReadsFirstShows) {
  QList<QStringList> first;
  {
    AppFixture app(AppFixture::defaultNow(), QString::fromUtf8(kSales));
    first = salesGrids(app.form1());
    ASSERT_EQ(first[0].size(), 4);
  }
  AppFixture app(AppFixture::defaultNow(), QString::fromUtf8(kSales), true);
  store::TForm2& m = app.program->form2();
  TForm1& f = app.form1();
  f.show();
  // Until the rows are in, a grid shows none (and its painting does not wait for them).
  for (auto [query, grid] : {std::pair{&m.qry_rep, f.dbgrd3}, std::pair{&m.qry_pz, f.DBGrid3},
                             std::pair{&m.qry_k, f.DBGrid4}})
    if (query->isPending())
      EXPECT_EQ(grid->model()->rowCount(), 0) << query->objectName().toStdString();
  QDeadlineTimer deadline(60000);
  while ((m.qry_rep.isPending() || m.qry_pz.isPending() || m.qry_k.isPending()) &&
         !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(salesGrids(f), first);
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
}

TEST(ReadAheadTest, TheSalesFilterShowsItsLinesOnceRead) {
  QStringList plain;
  {
    AppFixture app(AppFixture::defaultNow(), QString::fromUtf8(kSales));
    app.form1().Button4->click();
    plain = gridRows(app.form1().dbgrd3);
    ASSERT_EQ(plain.size(), 3);  // the start's period holds three of TK1's lines
  }
  AppFixture app(AppFixture::defaultNow(), QString::fromUtf8(kSales), true);
  store::TForm2& m = app.program->form2();
  app.form1().Button4->click();
  QDeadlineTimer deadline(60000);
  while (m.qry_rep.isPending() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(gridRows(app.form1().dbgrd3), plain);
  // The name filter and a title sort work on the rows read.
  app.form1().edt5->setText(QStringLiteral("Пи"));
  EXPECT_EQ(gridRows(app.form1().dbgrd3).size(), 1);
}

TEST(ReadAheadTest, ChoosingAnotherRegisterBeforeTheRowsAreInShowsThatRegister) {
  AppFixture app(AppFixture::defaultNow(), QString::fromUtf8(kSales), true);
  store::TForm2& m = app.program->form2();
  ASSERT_TRUE(m.qry_zn.locate(QStringLiteral("zn"), QStringLiteral("TK2")));
  EXPECT_FALSE(m.qry_rep.isPending());
  EXPECT_EQ(gridRows(app.form1().dbgrd3).size(), 1);
  EXPECT_EQ(m.qry_rep.FieldByName(QStringLiteral("zn")).asString(), QStringLiteral("TK2"));
}

}  // namespace
}  // namespace tw::test

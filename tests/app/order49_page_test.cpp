#include <gtest/gtest.h>

#include <QAction>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

#include "app/dbctl/dbgrid.h"
#include "core/datetimetext.h"
#include "tests/app/app_fixture.h"

namespace tw::test {
namespace {

// The start-up period is 1 January 2016 to 5 March 2016 23:59:59. "Сок" has two classification
// rows that differ in type and coefficient; "Вино" sold only before the period.
const char* kSales = R"(
  INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', 'pw'), ('TK2', '10.0.0.2', 'pw');
  INSERT INTO tb_k (name_pr, type, kf) VALUES ('Пиво', 'алкоголь', 0.5), ('Сок', 'напиток', 1),
    ('Сок', 'сок', 2), ('Вино', 'алкоголь', 0.75);
  INSERT INTO tb_pr (di_pr, data_pr, name_pr, qty_pr, zn) VALUES
    (1,    '2016-02-01 10:00:00', 'Пиво', 2,  'TK1'),
    (1,    '2016-02-02 10:00:00', 'Пиво', -1, 'TK1'),
    (NULL, '2016-03-05 23:59:59', 'Пиво', 1,  'TK1'),
    (1,    '2016-03-06 00:00:00', 'Пиво', 4,  'TK1'),
    (2,    '2016-01-01 00:00:00', 'Сок',  3,  'TK1'),
    (3,    '2015-12-31 23:59:59', 'Вино', 5,  'TK1'),
    (1,    '2016-02-01 10:00:00', 'Пиво', 10, 'TK2');
)";

TEST(Order49Page, ApplyShowsThePeriodsFiguresByType) {
  AppFixture app{QString::fromUtf8(kSales)};
  TForm1& f = app.form1();
  // Before the first Apply the figures cover all dates.
  QStringList all = gridRows(f.DBGrid3);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all,
            QStringList(
                {"Вино | алкоголь | 5.00 | 0.750 | 3.750", "Пиво | алкоголь | 6.00 | 0.500 | 3.000",
                 "Сок | напиток | 3.00 | 1.000 | 3.000", "Сок | сок | 3.00 | 2.000 | 6.000"}));

  f.Button6->click();
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(gridRows(f.DBGrid3), QStringList({"Пиво | алкоголь | 2.00 | 0.500 | 1.000",
                                              "Сок | напиток | 3.00 | 1.000 | 3.000",
                                              "Сок | сок | 3.00 | 2.000 | 6.000"}));
  const QStringList log = f.RichEdit1.entries();
  const QString endTime = QLocale::system().toString(QTime(23, 59, 59), formats::longTimeFormat());
  EXPECT_EQ(log.mid(log.size() - 2), QStringList({"01-01-16", "05-03-16 " + endTime}));

  // Another register: the same period for its lines.
  store::Query& registers = app.program->form2().qry_zn;
  registers.next();
  EXPECT_EQ(gridRows(f.DBGrid3), QStringList({"Пиво | алкоголь | 10.00 | 0.500 | 5.000"}));
}

TEST(Order49Page, TheFiguresTakeTheirWidthsAndTheGridsDefault) {
  AppFixture app{QString::fromUtf8(kSales)};
  const dbctl::DBGrid* grid = app.form1().DBGrid3;
  const int gridDefault = dbctl::DBColumn().width;
  QList<int> widths;
  for (int c = 0; c < grid->model()->columnCount(); ++c) widths << grid->columnWidth(c);
  EXPECT_EQ(widths, QList<int>({300, 220, 100, gridDefault, gridDefault}));
}

TEST(Order49Page, ARefusedQueryGoesToTheErrorBoxAndLeavesTheGridEmpty) {
  AppFixture app{QString::fromUtf8(kSales)};
  TForm1& f = app.form1();
  app.db.exec("DROP TABLE tb_k");
  f.Button6->click();
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_EQ(app.dialogs.messages[0].icon, Dialogs::Icon::Error);
  EXPECT_TRUE(app.dialogs.messages[0].text.contains("tb_k"));
  EXPECT_FALSE(app.program->form2().qry_pz.isActive());
  EXPECT_EQ(f.DBGrid3->model()->rowCount(), 0);
}

// Names and types in several letter cases and in both alphabets. "Хлеб" sold as "ХЛЕБ" and
// "хлеб"; "Єнот" and "абрикос" and "Ящик" are not classified.
const char* kMixedNames = R"(
  INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', 'pw');
  INSERT INTO tb_k (name_pr, type, kf) VALUES ('Хлеб', 'їжа', 1), ('ґудзики', 'галантерея', 1),
    ('Вода', 'Напої', 0.5), ('яблуко', 'фрукти', 1), ('Інжир', 'фрукти', 1),
    ('Груша', 'фрукти', 1);
  INSERT INTO tb_pr (di_pr, data_pr, name_pr, qty_pr, zn) VALUES
    (1, '2016-02-01 10:00:00', 'ХЛЕБ', 2, 'TK1'), (1, '2016-02-01 11:00:00', 'хлеб', 3, 'TK1'),
    (2, '2016-02-01 10:00:00', 'ҐУДЗИКИ', 1, 'TK1'), (3, '2016-02-01 10:00:00', 'вода', 4, 'TK1'),
    (4, '2016-02-01 10:00:00', 'ЯБЛУКО', 1, 'TK1'), (5, '2016-02-01 10:00:00', 'інжир', 1, 'TK1'),
    (6, '2016-02-01 10:00:00', 'груша', 1, 'TK1'), (7, '2016-02-01 10:00:00', 'Ящик', 1, 'TK1'),
    (8, '2016-02-01 10:00:00', 'Єнот', 1, 'TK1'), (8, '2016-02-01 10:00:00', 'ЄНОТ', 1, 'TK1'),
    (9, '2016-02-01 10:00:00', 'абрикос', 1, 'TK1');
)";

QStringList firstColumn(const dbctl::DBGrid* grid) {
  QStringList texts;
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    texts << grid->model()->index(r, 0).data().toString();
  return texts;
}

TEST(Order49Page, NamesMatchWhateverTheirLetterCaseAndListsFollowTheAlphabet) {
  AppFixture app{QString::fromUtf8(kMixedNames)};
  TForm1& f = app.form1();
  const QStringList figures = {
      "ґудзики | галантерея | 1.00 | 1.000 | 1.000", "Хлеб | їжа | 5.00 | 1.000 | 5.000",
      "Вода | Напої | 4.00 | 0.500 | 2.000",         "Груша | фрукти | 1.00 | 1.000 | 1.000",
      "Інжир | фрукти | 1.00 | 1.000 | 1.000",       "яблуко | фрукти | 1.00 | 1.000 | 1.000"};
  EXPECT_EQ(gridRows(f.DBGrid3), figures) << "all dates, at start";
  f.Button6->click();
  EXPECT_EQ(gridRows(f.DBGrid3), figures) << "the period's figures";

  EXPECT_EQ(firstColumn(f.DBGrid5),
            QStringList({"Вода", "Груша", "ґудзики", "Інжир", "Хлеб", "яблуко"}));
  const QStringList unclassified = firstColumn(f.DBGrid4);
  ASSERT_EQ(unclassified.size(), 3) << unclassified.join(", ").toStdString();
  EXPECT_EQ(unclassified[0], "абрикос");
  EXPECT_EQ(unclassified[1].toLower(), "єнот") << "one entry for both spellings";
  EXPECT_EQ(unclassified[2], "Ящик");
}

TEST(Order49Page, AddingANameDoesNotRepeatAnUntypedRowSpelledOtherwise) {
  AppFixture app{QString::fromUtf8(kMixedNames) + "INSERT INTO tb_k (name_pr) VALUES ('єнот');"};
  TForm1& f = app.form1();
  const int row = int(firstColumn(f.DBGrid4).indexOf(QRegularExpression("^Єнот|ЄНОТ$")));
  ASSERT_GE(row, 0);
  f.DBGrid4->setCurrentIndex(f.DBGrid4->model()->index(row, 0));
  f.L1->trigger();
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(app.db.scalar("SELECT count(*) FROM tb_k WHERE type IS NULL"), "1");
}

}  // namespace
}  // namespace tw::test

// The shipped templates over a small database with known rows: each prepares, and its PDF holds
// the expected lines and totals.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include "reports/export/pdfexport.h"
#include "tests/window/window_fixture.h"

namespace tw::test {
namespace {

const char* kData = R"(
  INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', 'pw'), ('TK2', '10.0.0.2', 'pw');
  INSERT INTO tb_z (zn, z, data_z) VALUES ('TK1', 1, '2016-03-01 20:00:00'),
                                          ('TK1', 2, '2016-03-02 20:00:00');
  INSERT INTO tb_ch (di_chek, type_ch, data_ch, z, sum_ch, sum_ch2, sum_ch3, sum_ch4, sum_ch5, zn)
  VALUES
    (1, 'Фиск.чек', '2016-03-01 09:00:00', 1, '25.00', '0', '0', '0', '0', 'TK1'),
    (2, 'Фиск.чек', '2016-03-01 10:00:00', 1, '12.50', '0', '0', '90.00', '0', 'TK1'),
    (3, 'Фиск.чек', '2016-03-02 12:00:00', 2, '1', '0', '0', '4000.00', '0', 'TK1'),
    (4, 'Фиск.чек', '2016-03-02 12:30:00', 2, '700', '0', '0', '0', '0', 'TK2');
  INSERT INTO tb_pr (di_pr, di_chek, data_pr, name_pr, qty_pr, price_pr, sum_pr, tax_pr, zn) VALUES
    (10, 1, '2016-03-01 09:00:00', 'Хлеб',   2, 12.5,    25,   '1', 'TK1'),
    (10, 2, '2016-03-01 10:00:00', 'Хлеб',   1, 12.5,    12.5, '1', 'TK1'),
    (20, 2, '2016-03-02 11:00:00', 'Молоко', 3, 30,      90,   '2', 'TK1'),
    (30, 3, '2016-03-02 12:00:00', 'Пиво',   4, 1000.25, 4001, '1', 'TK1'),
    (30, 4, '2016-03-02 12:30:00', 'Пиво',   9, 1000,    9000, '1', 'TK2');
  INSERT INTO tb_k (name_pr, type, kf) VALUES ('Хлеб', 'Хлебобулочные', 1), ('Молоко', 'Молочные', 1),
                                              ('Пиво', 'Пиво', 0.5);
)";

struct Case {
  const char* templateName;
  QAction* TForm1::*item;
  // True for items that start a task, which must finish before the report is read. G2 has its
  // report ready when trigger() returns.
  bool background;
  QStringList expected;  // in this order in the text
};

TEST(ShippedTemplates, EachPreparesAndItsPdfHoldsTheTotals) {
  // The test sets no dates, so this is the period the form already has under the fixture.
  const QString period = QStringLiteral("за период с 01-01-16 по 05-03-16");
  const QString page = QStringLiteral("стр. 1 из 1");
  // The sales totals are 2 + 1 + 3 + 4 = 10 pieces and 25 + 12.50 + 90 + 4001 = 4128.50. By date,
  // 2 March has 90 + 4001 = 4091. In RepNak each quantity is multiplied by kf: 4 of Пиво at 0.5
  // give 2, and with 3 and 3 for the other goods the sum is 8.
  const Case cases[] = {
      {"RepFull.fr3",
       &TForm1::N23,
       true,
       {"Продажи по фильтру (полный)", period, "Дата", "Сумма", "01-03-16 09:00:00 1 10 Хлеб 1",
        "12.50 2.000 25.00", "02-03-16 12:00:00 3 30 Пиво 1 1 000.25 4.000 4 001.00",
        "Итого строк: 4 10.000 4 128.50", page}},
      {"RepGr.fr3",
       &TForm1::N24,
       true,
       {"Продажи по товарам (полный)", period, "Товар: код 10 Хлеб",
        "Итого по товару Хлеб: 3.000 37.50", "Товар: код 20 Молоко",
        "Итого по товару Молоко: 3.000 90.00", "Итого по товару Пиво: 4.000 4 001.00",
        "Всего: 10.000 4 128.50", page}},
      {"RepGrSk.fr3",
       &TForm1::N25,
       true,
       {"Продажи по товарам (короткий)", period, "10 Хлеб 2 3.000 37.50", "20 Молоко 1 3.000 90.00",
        "30 Пиво 1 4.000 4 001.00", "Всего: 10.000 4 128.50", page}},
      {"RepGrDt.fr3",
       &TForm1::N26,
       true,
       {"Продажи по товарам за дату", period, "Дата: 01-03-16", "Итого за 01-03-16: 3.000 37.50",
        "Дата: 02-03-16", "Итого за 02-03-16: 7.000 4 091.00", "Всего: 10.000 4 128.50", page}},
      {"RepCh.fr3",
       &TForm1::g3,
       true,
       {"Чеки за период", period, "1 1 01-03-16 09:00:00 Фиск.чек 25.00 0.00 0.00 0.00 0.00",
        "3 2 02-03-16 12:00:00 Фиск.чек 1.00 0.00 0.00 4 000.00 0.00",
        "Итого чеков: 3 38.50 0.00 0.00 4 090.00 0.00", page}},
      {"RepUser.fr3",
       &TForm1::N31,
       true,
       {"Отчёт пользователя", period, "Итого: 10.000 4 128.50", page}},
      {"RepNak.fr3",
       &TForm1::G2,
       false,
       {"Отчёт по Приказу 49", period, "Тип товара: Молочные", "Молоко 3.000 1.000 3.000",
        "Итого Молочные: 3.000 3.000", "Тип товара: Пиво", "Пиво 4.000 0.500 2.000",
        "Итого Пиво: 4.000 2.000", "Итого Хлебобулочные: 3.000 3.000", "Всего: 10.000 8.000",
        page}},
  };
  for (const Case& c : cases) {
    // Each template gets a fresh database and windows, so no sort, query or task of one report
    // affects the next.
    WindowFixture app(QString::fromUtf8(kData));
    app.copyShippedTemplates();
    app.form1().Button6->click();  // the "Приказ 49" figures of the period
    (app.form1().*c.item)->trigger();
    if (c.background) app.finishTask();
    // An ASSERT leaves the whole test, so a failed launch also skips the remaining templates. A
    // line missing from the text is only an EXPECT, and the loop goes on.
    ASSERT_TRUE(app.dialogs.messages.isEmpty())
        << c.templateName << ": " << app.dialogs.texts().join('\n').toStdString();
    TForm3& w = app.form3();
    ASSERT_TRUE(w.frxReport1.fileName().endsWith(QLatin1String(c.templateName)));
    // One page is needed for the expected "стр. 1 из 1" to be right.
    ASSERT_EQ(w.frxReport1.pageCount(), 1) << c.templateName;
    const QString pdf = app.path(QStringLiteral("report.pdf"));
    // Exports the prepared report directly, without the preview's buttons or the options dialog,
    // so no page choice plays a part.
    const reports::ExportResult written = reports::exportPdf(*w.frxReport1.preparedReport(), pdf);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    const QString text = pdfText(pdf);
    qsizetype from = 0;
    for (const QString& line : c.expected) {
      // The search starts where the last match ended, so lines that are present but out of order
      // fail too. A match at 40 of length 10 makes the next search begin at 50.
      const qsizetype at = text.indexOf(line, from);
      EXPECT_GE(at, 0) << c.templateName << ": \"" << line.toStdString() << "\" in\n"
                       << text.toStdString();
      // After a miss the position stays put, so the following lines are still searched from the
      // last good match.
      if (at >= 0) from = at + line.size();
    }
  }
}

}  // namespace
}  // namespace tw::test

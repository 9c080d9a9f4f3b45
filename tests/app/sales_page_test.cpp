#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "app/dbctl/dbgrid.h"
#include "core/datetimetext.h"
#include "tests/app/app_fixture.h"

namespace tw::test {
namespace {

// Sales lines of the active register TK1 around the start-up period (1 January 2016 to 5 March
// 2016 23:59:59), a line without a code, and a line of another register.
const char* kLines = R"(
  INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', 'pw'), ('TK2', '10.0.0.2', 'pw');
  INSERT INTO tb_pr (di_pr, di_chek, data_pr, name_pr, qty_pr, price_pr, sum_pr, tax_pr, zn) VALUES
    (7,    1, '2016-01-01 00:00:00', 'Хлеб',   1, 5.5, 5.5, '1',   'TK1'),
    (12,   2, '2016-02-10 12:00:00', 'O''Neil', 2, 10, 20,  '2',   'TK1'),
    (30,   3, '2016-03-05 23:59:59', 'Молоко', 1, 3,   3,   '1',   'TK1'),
    (9,    4, '2016-02-11 10:00:00', 'Чай',    1, 12,  12,  '',    'TK1'),
    (8,    5, '2016-02-12 10:00:00', 'Квас',   1, 7,   7,   'Все', 'TK1'),
    (5,    6, '2015-12-31 23:59:59', 'Сок',    1, 1,   1,   '1',   'TK1'),
    (40,   7, '2016-03-06 00:00:00', 'Вода',   1, 2,   2,   '0',   'TK1'),
    (NULL, 8, '2016-02-01 10:00:00', 'Скидка', 1, -1,  -1,  '1',   'TK1'),
    (7,    9, '2016-02-01 10:00:00', 'Хлеб',   1, 100, 100, '1',   'TK2');
)";

// QTest::keyClicks takes ASCII only; other characters arrive as the key of their capital letter
// with the character as its text, as a keyboard layout would give them.
void typeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 128)
      QTest::keyClick(widget, char(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                          Qt::NoModifier);
  }
}

constexpr int kCodeColumn = 1;
constexpr int kSumColumn = 6;

class SalesPageTest : public ::testing::Test {
 protected:
  SalesPageTest() : app(QString::fromUtf8(kLines)) {}

  TForm1& f() { return app.form1(); }
  store::Query& rep() { return app.program->form2().qry_rep; }

  static void type(QLineEdit* box, const QString& text) {
    box->clear();
    typeText(box, text);
  }

  void apply(const QString& tax, const QString& first, const QString& second) {
    type(f().cbb1->lineEdit(), tax);
    type(f().edt3, first);
    type(f().edt4, second);
    f().Button4->click();
  }

  QStringList column(int c) {
    QAbstractItemModel* m = f().dbgrd3->model();
    QStringList texts;
    for (int r = 0; r < m->rowCount(); ++r) texts << m->index(r, c).data().toString();
    return texts;
  }

  std::vector<int> shownCodes() {
    std::vector<int> codes;
    for (const QString& text : column(kCodeColumn)) codes.push_back(text.toInt());
    std::sort(codes.begin(), codes.end());
    return codes;
  }

  void clickTitle(int section) {
    QHeaderView* header = f().dbgrd3->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
  }

  AppFixture app;
};

TEST_F(SalesPageTest, ATypedTaxGroupIsUsedButNeverAddedToTheList) {
  QComboBox* box = f().cbb1;
  const QStringList items{"все", "1", "2", "3", "4", "0"};
  for (const char* typed : {"Все", "7", "2"}) {
    type(box->lineEdit(), QString::fromUtf8(typed));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  }
  QStringList listed;
  for (int i = 0; i < box->count(); ++i) listed << box->itemText(i);
  EXPECT_EQ(listed, items);
  type(box->lineEdit(), QString::fromUtf8("Все"));
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(box->currentText(), "Все");
  f().Button4->click();
  EXPECT_EQ(shownCodes(), std::vector<int>({8}));
  EXPECT_EQ(box->count(), 6);
}

TEST_F(SalesPageTest, ApplyNarrowsByPeriodTaxGroupAndCodeRange) {
  QAbstractItemModelTester tester(f().dbgrd3->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  const std::vector<int> all{7, 8, 9, 12, 30};
  struct Case {
    const char* tax;
    const char* first;   // edt3
    const char* second;  // edt4
    std::vector<int> codes;
  } cases[] = {
      {"все", "", "", all},  // both bounds of the period included
      {"1", "", "", {7, 30}},         {"", "", "", {9}},      {"Все", "", "", {8}},
      {"1' or 'a'='a", "", "", {}},   {"все", "8", "", all},  {"все", "", "9", all},
      {"все", "007", "9", {7, 8, 9}}, {"1", "8", "30", {30}},
  };
  for (const Case& c : cases) {
    apply(QString::fromUtf8(c.tax), c.first, c.second);
    EXPECT_EQ(shownCodes(), c.codes) << c.tax << " " << c.first << "-" << c.second;
  }
  EXPECT_TRUE(app.dialogs.messages.isEmpty());

  f().dtp1->setDateTime(QDateTime(QDate(2016, 2, 10), QTime(12, 0)));
  f().dtp2->setDateTime(QDateTime(QDate(2016, 2, 10), QTime(12, 0)));
  apply("все", "", "");
  EXPECT_EQ(shownCodes(), std::vector<int>({12}));
}

TEST_F(SalesPageTest, ApplyLogsTheBoundsWithMidnightLeftOut) {
  f().Button4->click();
  const QStringList log = f().RichEdit1.entries();
  ASSERT_GE(log.size(), 2);
  const QString endTime = QLocale::system().toString(QTime(23, 59, 59), formats::longTimeFormat());
  EXPECT_EQ(log.mid(log.size() - 2), QStringList({"01-01-16", "05-03-16 " + endTime}));
}

TEST_F(SalesPageTest, TheNameFilterMatchesTheTextAndOutlivesApply) {
  type(f().edt5, "O'Ne");
  EXPECT_EQ(shownCodes(), std::vector<int>({12}));
  EXPECT_EQ(rep().recNo(), 0);

  type(f().edt5, "Хл");
  EXPECT_EQ(shownCodes(), std::vector<int>({7}));
  apply("все", "", "");
  EXPECT_EQ(shownCodes(), std::vector<int>({7}));
  f().edt5->clear();
  EXPECT_EQ(shownCodes(), std::vector<int>({7, 8, 9, 12, 30}));
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
}

TEST_F(SalesPageTest, TitleClicksAlternateAcrossAnApply) {
  f().show();
  f().pgc1->setCurrentWidget(f().ts2);
  apply("все", "", "");
  const QStringList ascending{"3.00", "5.50", "7.00", "12.00", "20.00"};
  QStringList descending = ascending;
  std::reverse(descending.begin(), descending.end());

  clickTitle(kSumColumn);
  EXPECT_EQ(column(kSumColumn), ascending);
  clickTitle(kSumColumn);
  EXPECT_EQ(column(kSumColumn), descending);
  apply("все", "", "");
  EXPECT_EQ(column(kSumColumn), QStringList({"5.50", "20.00", "3.00", "12.00", "7.00"}));
  clickTitle(kSumColumn);
  EXPECT_EQ(column(kSumColumn), ascending);
  // Another column sorts by its own flag, then "сумма" goes on from where it was.
  clickTitle(kCodeColumn);
  EXPECT_EQ(column(kCodeColumn), QStringList({"7", "8", "9", "12", "30"}));
  clickTitle(kSumColumn);
  EXPECT_EQ(column(kSumColumn), descending);
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
}

TEST_F(SalesPageTest, AFailedApplyIsSilentAndATitleClickOnTheEmptyGridStillFlipsItsFlag) {
  f().show();
  f().pgc1->setCurrentWidget(f().ts2);
  f().edt3->setText("1a");  // past the box's guards, as another program could put it
  f().edt4->setText("9");
  const int logged = f().RichEdit1.entries().size();
  f().Button4->click();
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(f().RichEdit1.entries().size(), logged + 2);
  EXPECT_FALSE(rep().isActive());
  EXPECT_EQ(f().dbgrd3->model()->rowCount(), 0);

  clickTitle(kSumColumn);
  EXPECT_EQ(app.dialogs.messages.size(), 1);

  apply("все", "", "");
  clickTitle(kSumColumn);
  EXPECT_EQ(column(kSumColumn), QStringList({"20.00", "12.00", "7.00", "5.50", "3.00"}));
}

TEST_F(SalesPageTest, CodeBoxesTakeDigitsOnly) {
  for (QLineEdit* box : {f().edt3, f().edt4}) {
    typeText(box, "a1 b2,.-3Я");
    EXPECT_EQ(box->text(), "123");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "12");

    QApplication::clipboard()->setText("45");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "12");
    QApplication::clipboard()->setText("4x");
    box->paste();
    EXPECT_EQ(box->text(), "12");
    QApplication::clipboard()->setText("45");
    box->paste();
    EXPECT_EQ(box->text(), "1245");
  }
}

}  // namespace
}  // namespace tw::test

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QThreadPool>

#include "app/dbctl/dbedit.h"
#include "app/grid/codegridview.h"
#include "codetable/codegridmodel.h"
#include "tests/app/app_fixture.h"
#include "tests/fake/fake_register.h"

namespace tw::test {
namespace {

// Waits for the read's parse and places everything it handed over.
void finishParse(TForm1& f) {
  if (f.task) f.task->wait();
  QCoreApplication::sendPostedEvents();
}

// Holds the shared pool's only thread, so that a task started meanwhile waits until release().
class PoolHold {
 public:
  PoolHold() : saved_(QThreadPool::globalInstance()->maxThreadCount()) {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->start([this] { gate_.acquire(); });
  }
  ~PoolHold() {
    release();
    QThreadPool::globalInstance()->waitForDone();
    QThreadPool::globalInstance()->setMaxThreadCount(saved_);
  }
  void release() {
    if (!released_) gate_.release();
    released_ = true;
  }

 private:
  int saved_;
  QSemaphore gate_;
  bool released_ = false;
};

// A register's record with the code given and the other members at plain values.
QByteArray record(int code) {
  return "{\"Code\":" + QByteArray::number(code) +
         ",\"Name\":\"n\",\"Price\":1,\"Dep\":1,\"Grp\":1,\"Tax\":1,\"Qty\":1,\"Flg\":0}";
}

QByteArray array(const QByteArrayList& records) {
  return "[" + records.join(',') + "]";
}

class CodeTableReadTest : public ::testing::Test {
 protected:
  CodeTableReadTest() : f(app.form1()) {
    FakeDigest digest;
    digest.password = "secret";
    reg.setDigest(digest);
    f.DBEdit2->setText(reg.address());
    f.DBEdit1->setText(QStringLiteral("secret"));
  }
  void answer(const QByteArray& body) { reg.setAnswer("/cgi/tbl/PLU", FakeAnswer::ok(body)); }
  void read() {
    f.считать->click();
    finishParse(f);
  }
  int jsonStops() const { return int(f.RichEdit1.entries().count(QStringLiteral("JSON stop"))); }

  AppFixture app;
  FakeRegister reg;
  TForm1& f;
};

struct CellCase {
  const char* name;
  int column;
  QByteArray json;  // the member's value as the register writes it
  QString cell;
};

const QList<CellCase> kCellCases = {
    {"price keeps its text", 2, "12.50", "12.50"},
    {"price with exponent", 2, "1.5E+2", "1.5E+2"},
    {"price string", 2, "\"12,5\"", "\"12,5\""},
    {"price string with a quote", 2, R"("a\"b")", R"("a\"b")"},
    {"quantity keeps its text", 6, "1.000", "1.000"},
    {"department 1.0", 3, "1.0", "1"},
    {"department 1.50", 3, "1.50", "1.5"},
    {"group 2.0", 4, "2.0", "2"},
    {"tax 7", 5, "7", "7"},
    {"flags to 15 digits", 7, "0.12345678901234567", "0.123456789012346"},
    {"code of 11 digits", 0, "12345678901", "12345678901"},
    {"code string", 0, "\"A1\"", "A1"},
    {"barcode of 13 digits", 8, "4820000000017", "4820000000017"},
    {"barcode of 20 digits", 8, "12345678901234567890", "12345678901234567890"},
    {"long barcode with a point", 8, "1234567890123.456", "1234567890123.46"},
    {"long negative", 8, "-12345678901", "-12345678901"},
    {"empty department", 3, "\"\"", " "},
    {"empty name", 1, "\"\"", " "},
    {"escaped quote", 1, R"("Молоко \"Ферма\"")", "Молоко \"Ферма\""},
    {"backslash before a quote", 1, R"("a\\\"b")", "a\"b"},
    {"backslash before a solidus", 1, R"("a\\/b")", "a/b"},
    {"escaped solidus", 1, R"("a\/b")", "a/b"},
    {"other escapes", 1, R"("a\tb\\c")", "a\tb\\c"},
    {"unicode escapes", 1, R"("\u0416\u0443\u043a")", "Жук"},
    {"UTF-8", 1, "\"Хліб’\"", "Хліб’"},
};

TEST_F(CodeTableReadTest, EveryMemberIsPlacedByItsColumnsRule) {
  const QByteArrayList keys = {"Code", "Name", "Price", "Dep",    "Grp",
                               "Tax",  "Qty",  "Flg",   "BarCode"};
  QByteArrayList records;
  for (int i = 0; i < kCellCases.size(); ++i) {
    QByteArrayList values = {QByteArray::number(i + 1), "\"n\"", "1", "1", "1", "1", "1", "0", "0"};
    values[kCellCases[i].column] = kCellCases[i].json;
    QByteArrayList members;
    for (int k = 0; k < keys.size(); ++k) members.append('"' + keys[k] + "\":" + values[k]);
    records.append('{' + members.join(',') + '}');
  }
  const int n = int(kCellCases.size());
  // The first of a repeated key counts; the order of the members does not matter.
  records.append(
      R"({"Code":900,"Code":901,"Name":"first","Name":"second","Price":1,"Dep":1,"Grp":1,)"
      R"("Tax":1,"Qty":1,"Flg":0})");
  records.append(
      R"({"BarCode":111111111111,"X":[1,{"y":2}],"Flg":3,"Qty":2,"Tax":1,"Grp":4,"Dep":5,)"
      R"("Price":9.90,"Name":"b","Code":902})");
  // Without BarCode between two with: its barcode cell stays empty.
  records.append(record(903));
  records.append(R"({"Code":904,"Name":"c","Price":1,"Dep":1,"Grp":1,"Tax":1,"Qty":1,"Flg":0,)"
                 R"("BarCode":222222222222})");
  answer(array(records));

  // A sort cut the grid short; an edit left its mark; the user was editing.
  f.codeGrid->setGridRowCount(5);
  f.codeGrid->setMark(1, 2, true);
  f.codeGrid->setEditingMode(true);
  read();

  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(kCellCases[i].name);
    EXPECT_EQ(f.codeGrid->cell(kCellCases[i].column, i + 1), kCellCases[i].cell);
  }
  auto row = [&](int r) {
    QStringList cells;
    for (int c = 0; c < 9; ++c) cells << f.codeGrid->cell(c, r);
    return cells;
  };
  EXPECT_EQ(row(n + 1), QStringList({"900", "first", "1", "1", "1", "1", "1", "0", ""}));
  EXPECT_EQ(row(n + 2), QStringList({"902", "b", "9.90", "5", "4", "1", "2", "3", "111111111111"}));
  EXPECT_EQ(row(n + 3), QStringList({"903", "n", "1", "1", "1", "1", "1", "0", ""}));
  EXPECT_EQ(row(n + 4), QStringList({"904", "c", "1", "1", "1", "1", "1", "0", "222222222222"}));
  EXPECT_EQ(row(n + 5), QStringList(9, QString()));

  EXPECT_EQ(f.codeGrid->gridRowCount(), 15000);
  EXPECT_FALSE(f.codeGrid->mark(1, 2));
  EXPECT_FALSE(f.codeGrid->editingMode());
  ASSERT_TRUE(f.StringGrid1->currentIndex().isValid());
  EXPECT_EQ(f.StringGrid1->currentCell().row, 1);
  EXPECT_EQ(f.Label2->text(), QString::number(n + 4));
  EXPECT_EQ(f.RichEdit1.entries().last(), QStringLiteral("JSON stop"));
  EXPECT_EQ(app.dialogs.texts(), QStringList({"завершено"}));
  EXPECT_EQ(app.dialogs.messages[0].title, QStringLiteral("РРО «ТІЛВАЙЗ»"));
}

TEST_F(CodeTableReadTest, AnAnswerThatIsNoArrayPlacesNothing) {
  for (const QByteArray& body : {QByteArray("{\"e\":\"denied\"}"), QByteArray("{}"),
                                 QByteArray("Not found"), QByteArray()}) {
    SCOPED_TRACE(body.toStdString());
    app.dialogs.messages.clear();
    f.codeGrid->setCell(0, 1, QStringLiteral("77"));
    answer(body);
    read();
    EXPECT_EQ(f.codeGrid->cell(0, 1), QString());
    EXPECT_EQ(f.codeGrid->gridRowCount(), 10000);
    EXPECT_EQ(f.Label2->text(), QStringLiteral("0"));
    EXPECT_EQ(f.RichEdit1.entries().last(), QStringLiteral("Get запрос /cgi/tbl/PLU"));
    EXPECT_EQ(app.dialogs.texts(), QStringList({"завершено"}));
  }
}

TEST_F(CodeTableReadTest, AnAnswerAfterAByteOrderMarkIsPlaced) {
  answer("\xEF\xBB\xBF" + array({record(1), record(2)}));
  read();
  EXPECT_EQ(f.codeGrid->cell(0, 1), QStringLiteral("1"));
  EXPECT_EQ(f.codeGrid->cell(0, 2), QStringLiteral("2"));
  EXPECT_EQ(f.Label2->text(), QStringLiteral("2"));
  EXPECT_EQ(jsonStops(), 1);
}

TEST_F(CodeTableReadTest, CodesBeyondTheGridsRowsAreCountedInTheLogAndABox) {
  QByteArrayList records;
  for (int code = 1; code <= 15001; ++code) records << record(code);
  answer(array(records));
  read();
  const QString told = QStringLiteral("Не поместилось в таблицу кодов: 2 (в ней 14999 строк)");
  EXPECT_EQ(f.codeGrid->cell(0, 14999), QStringLiteral("14999"));
  EXPECT_EQ(f.Label2->text(), QStringLiteral("15001"));
  EXPECT_EQ(f.RichEdit1.entries().mid(f.RichEdit1.entries().size() - 2),
            QStringList({"JSON stop", told}));
  EXPECT_EQ(app.dialogs.texts(), QStringList({"завершено", told}));
  EXPECT_EQ(app.dialogs.messages.last().title, QStringLiteral("РРО «ТІЛВАЙЗ»"));
}

TEST_F(CodeTableReadTest, ARecordWithoutQtyEndsThePlacingThere) {
  QByteArray third = record(3);
  third.replace(",\"Qty\":1", "");
  answer(array({record(1), record(2), third, record(4)}));
  read();
  EXPECT_EQ(f.codeGrid->cell(0, 2), QStringLiteral("2"));
  EXPECT_EQ(f.codeGrid->cell(0, 3), QString());
  EXPECT_EQ(f.codeGrid->cell(0, 4), QString());
  EXPECT_EQ(f.codeGrid->gridRowCount(), 15000);
  EXPECT_EQ(f.Label2->text(), QStringLiteral("2"));
  EXPECT_EQ(jsonStops(), 0);
}

TEST_F(CodeTableReadTest, ASecondReadStopsTheFirstParse) {
  PoolHold hold;
  answer(array({record(1), record(2), record(3)}));
  f.считать->click();
  const TaskSlot first = f.task;
  answer(array({record(7), record(8)}));
  f.считать->click();
  hold.release();
  first->wait();
  finishParse(f);

  EXPECT_NE(f.task, first);
  EXPECT_EQ(f.codeGrid->cell(0, 1), QStringLiteral("7"));
  EXPECT_EQ(f.codeGrid->cell(0, 2), QStringLiteral("8"));
  EXPECT_EQ(f.codeGrid->cell(0, 3), QString());
  EXPECT_EQ(f.Label2->text(), QStringLiteral("2"));
  EXPECT_EQ(jsonStops(), 1);
  EXPECT_EQ(app.dialogs.texts(), QStringList({"завершено", "завершено"}));
}

TEST_F(CodeTableReadTest, ClosingTheWindowStopsThePlacingButAReportsCancelDoesNot) {
  answer(array({record(1), record(2)}));
  {
    // Everything handed over already waits for the UI thread when the window closes.
    f.считать->click();
    f.task->wait();
    f.close();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.codeGrid->cell(0, 1), QString());
    EXPECT_EQ(f.Label2->text(), QStringLiteral("0"));
    EXPECT_EQ(jsonStops(), 0);
  }
  {
    // A report launch asks the slot's task to cancel before the parse has begun.
    PoolHold hold;
    f.считать->click();
    f.task->cancel();
    hold.release();
    finishParse(f);
    EXPECT_EQ(f.codeGrid->cell(0, 2), QStringLiteral("2"));
    EXPECT_EQ(f.Label2->text(), QStringLiteral("2"));
    EXPECT_EQ(jsonStops(), 1);
  }
}

TEST_F(CodeTableReadTest, AnUnreachableRegisterLeavesTheGridClearedAndStartsNoTask) {
  PoolHold hold;
  answer(array({record(1)}));
  f.считать->click();  // its parse waits for the pool
  const TaskSlot earlier = f.task;
  app.dialogs.messages.clear();
  f.DBEdit2->setText(QStringLiteral("127.0.0.1:%1").arg(closedPort()));
  f.считать->click();
  hold.release();
  earlier->wait();
  QCoreApplication::sendPostedEvents();

  EXPECT_EQ(f.codeGrid->cell(0, 1), QString());
  EXPECT_EQ(f.Label2->text(), QStringLiteral("0"));
  EXPECT_EQ(f.task, earlier);
  EXPECT_EQ(jsonStops(), 0);
  EXPECT_EQ(f.RichEdit1.entries().last(), QStringLiteral("Нет связи с РРО"));
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_EQ(app.dialogs.messages[0].text, QStringLiteral("Нет связи с РРО. Проверте настройки"));
  EXPECT_EQ(app.dialogs.messages[0].title, QStringLiteral("Ошибка"));
  EXPECT_EQ(f.linkSession.client(), nullptr);
}

}  // namespace
}  // namespace tw::test

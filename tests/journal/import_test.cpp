#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/app/app_fixture.h"
#include "tests/journal/journal_support.h"

namespace tw::test {
namespace {

QByteArray closedDays(int from, int to) {
  QByteArrayList records;
  for (int id = from; id <= to; ++id) records << dayRecord(id);
  return "[" + records.join(',') + "]";
}

// A day whose documents are numbered `first` onwards, closed by its Z report.
QByteArray journalDay(int z, int first, int documents = 1) {
  QByteArrayList entries;
  for (int i = 0; i < documents; ++i)
    entries
        << R"({"DI":)" + QByteArray::number(first + i) +
               R"(,"datetime":1500000000,"F":[{"S":{"code":1,"name":"x","qty":1,"price":2,"sum":2,"tax":1}}]})";
  entries << R"({"datetime":1500000000,"Z1":{}})";
  return R"({"Z":)" + QByteArray::number(z) + R"(,"ejourn":[)" + entries.join(',') + "]}";
}

QStringList journalRequests(const FakeRegister& reg) {
  QStringList out;
  for (const ReceivedRequest& r : reg.requests())
    if (r.target.startsWith("/cgi/ejourn")) out << QString::fromUtf8(r.target.mid(14));
  return out;
}

QStringList shown(const AppFixture& app) {
  QStringList out;
  for (const auto& m : app.dialogs.messages) out << m.title + ": " + m.text;
  return out;
}

// The register TK1 on a fake register, and another register whose later days must not count.
struct ImportSetup {
  explicit ImportSetup(const QString& extraSql = {}) {
    answerCheck(reg, "TK1");
    for (int z = 1; z <= 200; ++z)
      reg.setAnswer("/cgi/ejourn?Z=" + QByteArray::number(z),
                    FakeAnswer::ok(R"({"Z":)" + QByteArray::number(z) + R"(,"ejourn":[]})"));
    app = std::make_unique<AppFixture>(
        QString("INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '%1', 'p'), ('TK2', '', 'p');"
                "INSERT INTO tb_ch (zn, z, di_chek) VALUES ('TK2', 900, 9000);")
            .arg(reg.address()) +
        extraSql);
  }
  TForm1& form() { return app->form1(); }
  FakeRegister reg;
  std::unique_ptr<AppFixture> app;
};

struct StartCase {
  const char* name;
  const char* storedSql;
  const char* box;
  QByteArray storedDay;  // the s= of the fiscal-day request
  int lastClosed;
  QStringList days;
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class StartDay : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartDay, ReadsFromTheDayAfterTheStoredOnesOrFromTheBox) {
  const StartCase& c = GetParam();
  ImportSetup s(c.storedSql);
  s.reg.setAnswer("/cgi/tbl/FDay?s=" + c.storedDay, FakeAnswer::ok("[]"));
  s.reg.setAnswer("/cgi/tbl/FDay?s=-1", FakeAnswer::ok(closedDays(c.lastClosed - 1, c.lastClosed)));
  s.form().Edit1->setText(c.box);

  runUpdate(s.form());

  EXPECT_EQ(journalRequests(s.reg), c.days);
  EXPECT_EQ(shown(*s.app), QStringList({"РРО «ТІЛВАЙЗ»: завершено"}));
  EXPECT_EQ(s.form().Button2->text(), "Обновить");
  const store::Query& days = s.app->program->form2().qry_z;
  EXPECT_EQ(days.recNo(), days.recordCount() - 1);
}

const char* kStored120 =
    "INSERT INTO tb_z (zn, z) VALUES ('TK1', 119), ('TK1', 120);"
    "INSERT INTO tb_ch (zn, z, di_chek, type_ch) VALUES ('TK1', 120, 50, NULL), "
    "('TK1', 120, 51, 'Z отчёт');";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartDay,
    ::testing::Values(
        StartCase{"NothingStoredFromDayOne", "", "1", "0", 3, {"1", "2", "3"}},
        StartCase{"AnEmptyBoxMeansDayOne", "", "", "0", 2, {"1", "2"}},
        StartCase{"AfterTheHighestStoredDay", kStored120, "100", "120", 122, {"121", "122"}},
        StartCase{"FromTheBoxWhenItIsHigher", kStored120, "150", "120", 151, {"150", "151"}},
        StartCase{"NoNewDayReadsNothing", kStored120, "1", "120", 120, {}},
        // Documents stored without their days: the register is still bound by its serial.
        StartCase{"StoredDocumentsWithoutDays",
                  "INSERT INTO tb_ch (zn, z, di_chek, type_ch) VALUES ('TK1', 120, 0, 'данных "
                  "нет');",
                  "1",
                  "0",
                  121,
                  {"121"}},
        // A day without its closing row may have been cut short: it is read again, and only what
        // is missing is added.
        StartCase{"ADayWithoutItsClosingRowAgain",
                  "INSERT INTO tb_ch (zn, z, di_chek) VALUES ('TK1', 119, 40), ('TK1', 120, 50);",
                  "1",
                  "0",
                  121,
                  {"120", "121"}},
        StartCase{"TheBoxAboveADayWithoutItsClosingRow",
                  "INSERT INTO tb_ch (zn, z, di_chek) VALUES ('TK1', 120, 50);",
                  "121",
                  "0",
                  121,
                  {"121"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StopCase {
  const char* name;
  const char* stopAt;
  QStringList days;
  bool finished;
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class StopDuringImport : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopDuringImport, TheDayBeingStoredIsStoredToItsEnd) {
  const StopCase& c = GetParam();
  ImportSetup s;
  s.reg.setAnswer("/cgi/tbl/FDay?s=0", FakeAnswer::ok("[]"));
  s.reg.setAnswer("/cgi/tbl/FDay?s=-1", FakeAnswer::ok(closedDays(1, 3)));
  for (int z = 1; z <= 3; ++z)
    s.reg.setAnswer("/cgi/ejourn?Z=" + QByteArray::number(z),
                    FakeAnswer::ok(journalDay(z, 2 * z - 1, 2)));
  TForm1& f = s.form();
  atEveryEventPass([&f, stopAt = QString(c.stopAt)] {
    if (f.Button2->text() != stopAt) return false;
    f.Button8->click();
    return true;
  });

  runUpdate(f);

  EXPECT_EQ(journalRequests(s.reg), c.days);
  const qsizetype documents = 2 * c.days.size();
  // Two documents and the closing row a day.
  EXPECT_EQ(s.app->db.scalar("SELECT count(*) FROM tb_ch WHERE zn = 'TK1'").toInt(),
            documents + c.days.size());
  EXPECT_EQ(s.app->db.scalar("SELECT count(*) FROM tb_pr").toInt(), documents);
  EXPECT_EQ(shown(*s.app), c.finished ? QStringList({"РРО «ТІЛВАЙЗ»: завершено"}) : QStringList());
  EXPECT_EQ(f.Button2->text(), "Обновить");
  EXPECT_EQ(f.JournalStopFlag, "F");
  // A normal end moves the day grid, which reads the receipts afresh and unsorted.
  if (!c.finished) {
    EXPECT_EQ(s.app->program->form2().qry_ch.sort(), "di_chek");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Days, StopDuringImport,
    ::testing::Values(StopCase{"ADayBeforeTheLast", "чтение Z- 2", {"1", "2"}, false},
                      StopCase{"TheLastDay", "чтение Z- 3", {"1", "2", "3"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Import, AStopBeforeItBeginsIsOverwritten) {
  ImportSetup s;
  s.reg.setAnswer("/cgi/tbl/FDay?s=0", FakeAnswer::ok("[]"));
  s.reg.setAnswer("/cgi/tbl/FDay?s=-1", FakeAnswer::ok(closedDays(1, 2)));
  TForm1& f = s.form();
  f.Button2->click();
  ASSERT_TRUE(f.updateRunning());
  f.Button8->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.updateRunning(); }, 30000));
  EXPECT_EQ(journalRequests(s.reg), QStringList({"1", "2"}));
  EXPECT_EQ(shown(*s.app), QStringList({"РРО «ТІЛВАЙЗ»: завершено"}));
  EXPECT_EQ(f.JournalStopFlag, "P");
}

struct FailCase {
  const char* name;
  FakeAnswer answer;
  QStringList shown;
};

void PrintTo(const FailCase& c, std::ostream* os) {
  *os << c.name;
}

class FailingDay : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailingDay, EndsTheImportAndTheNextUpdateStartsAgainThere) {
  const FailCase& c = GetParam();
  ImportSetup s;
  s.reg.setAnswer("/cgi/tbl/FDay?s=0", FakeAnswer::ok("[]"));
  s.reg.setAnswer("/cgi/tbl/FDay?s=-1", FakeAnswer::ok(closedDays(5, 9)));
  for (int z = 5; z <= 9; ++z)
    s.reg.setAnswer("/cgi/ejourn?Z=" + QByteArray::number(z), FakeAnswer::ok(journalDay(z, z - 4)));
  s.reg.setAnswer("/cgi/ejourn?Z=7", c.answer);
  TForm1& f = s.form();
  f.Edit1->setText("5");

  runUpdate(f);

  EXPECT_EQ(journalRequests(s.reg), QStringList({"5", "6", "7"}));
  // Each day's document and its closing row, numbered after it like the next day's document.
  EXPECT_EQ(rowsOf(s.app->db, "SELECT z, di_chek FROM tb_ch WHERE zn = 'TK1' ORDER BY id_ch"),
            QStringList({"5|1", "5|2", "6|2", "6|3"}));
  EXPECT_EQ(shown(*s.app), c.shown);
  EXPECT_EQ(f.RichEdit1.entries().contains("Нет связи с РРО"), !c.shown.isEmpty());
  EXPECT_EQ(f.Button2->text(), "чтение Z- 7");

  s.reg.setAnswer("/cgi/ejourn?Z=7", FakeAnswer::ok(journalDay(7, 3)));
  s.reg.clearRequests();
  s.app->dialogs.messages.clear();
  runUpdate(f);

  EXPECT_EQ(journalRequests(s.reg), QStringList({"7", "8", "9"}));
  EXPECT_EQ(rowsOf(s.app->db, "SELECT z, di_chek FROM tb_ch WHERE zn = 'TK1' ORDER BY id_ch"),
            QStringList({"5|1", "5|2", "6|2", "6|3", "7|3", "7|4", "8|4", "8|5", "9|5", "9|6"}));
  EXPECT_EQ(s.app->db.scalar("SELECT count(*) FROM tb_pr"), "5");
  EXPECT_EQ(shown(*s.app), QStringList({"РРО «ТІЛВАЙЗ»: завершено"}));
}

const QStringList kNoConnection = {"Ошибка: Нет связи с РРО. Проверте настройки"};

INSTANTIATE_TEST_SUITE_P(
    Failures, FailingDay,
    ::testing::Values(
        FailCase{"AnErrorStatus", FakeAnswer{.status = 500, .body = "fail"}, kNoConnection},
        FailCase{"DroppedMidAnswer", FakeAnswer{.body = journalDay(7, 3), .dropAfter = 12},
                 kNoConnection},
        FailCase{"AnEmptyAnswer", FakeAnswer::ok(""), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Import, AnAnswerItCannotStoreIsNamedAndItsDayIsReadAgainNextTime) {
  ImportSetup s;
  s.reg.setAnswer("/cgi/tbl/FDay?s=0", FakeAnswer::ok("[]"));
  s.reg.setAnswer("/cgi/tbl/FDay?s=-1", FakeAnswer::ok(closedDays(1, 3)));
  s.reg.setAnswer("/cgi/ejourn?Z=1", FakeAnswer::ok(journalDay(1, 1)));
  s.reg.setAnswer(
      "/cgi/ejourn?Z=2",
      FakeAnswer::ok(R"({"Z":2,"ejourn":[{"DI":2,"datetime":1,"F":[]},{"DI":3,"F":[]}]})"));
  s.reg.setAnswer("/cgi/ejourn?Z=3", FakeAnswer::ok(journalDay(3, 4)));

  runUpdate(s.form());

  const QString text = "Журнал Z-отчёта 2 не сохранён: document 3: no 'datetime'";
  EXPECT_EQ(shown(*s.app), QStringList({"Ошибка: " + text}));
  EXPECT_TRUE(s.form().RichEdit1.entries().contains(text));
  EXPECT_EQ(journalRequests(s.reg), QStringList({"1", "2"}));
  EXPECT_EQ(rowsOf(s.app->db, "SELECT di_chek FROM tb_ch WHERE zn = 'TK1' ORDER BY id_ch"),
            QStringList({"1", "2"}));

  s.reg.setAnswer("/cgi/ejourn?Z=2", FakeAnswer::ok(journalDay(2, 2, 2)));
  s.reg.clearRequests();
  runUpdate(s.form());
  EXPECT_EQ(journalRequests(s.reg), QStringList({"2", "3"}));
  EXPECT_EQ(rowsOf(s.app->db, "SELECT di_chek FROM tb_ch WHERE zn = 'TK1' ORDER BY id_ch"),
            QStringList({"1", "2", "2", "3", "4", "4", "5"}));
}

}  // namespace
}  // namespace tw::test

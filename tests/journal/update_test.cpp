#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/dbctl/dbedit.h"
#include "app/dbctl/dbgrid.h"
#include "app/dbctl/dblookupcombobox.h"
#include "tests/app/app_fixture.h"
#include "tests/journal/journal_support.h"

namespace tw::test {
namespace {

QString oneRegister(const FakeRegister& reg, const QString& serial = "TK1") {
  return QString("INSERT INTO tb_zn (zn, ip, pass) VALUES ('%1', '%2', 'p');")
      .arg(serial, reg.address());
}

QStringList targets(const FakeRegister& reg) {
  QStringList out;
  for (const ReceivedRequest& r : reg.requests()) out << QString::fromUtf8(r.target);
  return out;
}

QStringList shown(const AppFixture& app) {
  QStringList out;
  for (const auto& m : app.dialogs.messages) out << m.title + ": " + m.text;
  return out;
}

const QString kLineDesignText = "select * from tb_pr WHERE di_chek=:di_chek  and zn=:zn";

TEST(Update, StoresTheNewDaysThenImportsTheirJournal) {
  useKyivTime();
  FakeRegister reg;
  answerCheck(reg, "TK1");
  const QByteArray days = "[" + dayRecord(1) + "," + dayRecord(2) + "]";
  const QByteArray day1 =
      R"({"Z":1,"ejourn":[{"DI":1,"datetime":1500000000,"F":[{"P":{"no":1,"sum":5.00}}]}]})";
  const QByteArray day2 = R"({"Z":2,"ejourn":[]})";
  reg.setAnswer("/cgi/tbl/FDay?s=0", FakeAnswer::ok(days));
  reg.setAnswer("/cgi/tbl/FDay?s=-1", FakeAnswer::ok(days));
  reg.setAnswer("/cgi/ejourn?Z=1", FakeAnswer::ok(day1));
  reg.setAnswer("/cgi/ejourn?Z=2", FakeAnswer::ok(day2));
  AppFixture app(oneRegister(reg));
  TForm1& f = app.form1();
  store::TForm2& m = app.program->form2();

  runUpdate(f);

  EXPECT_EQ(targets(reg),
            QStringList({"/cgi/status", "/cgi/state", "/cgi/tbl/FDay?s=0", "/cgi/tbl/FDay?s=-1",
                         "/cgi/ejourn?Z=1", "/cgi/ejourn?Z=2"}));
  EXPECT_EQ(
      rowsOf(app.db, "SELECT zn, z, data_z, STax0, NChk FROM tb_z ORDER BY id_zn"),
      QStringList({"TK1|1|2017-07-14 05:40:00|100.50|3", "TK1|2|2017-07-14 05:40:00|100.50|3"}));
  EXPECT_EQ(rowsOf(app.db, "SELECT zn, z, di_chek, type_ch, sum_ch FROM tb_ch ORDER BY id_ch"),
            QStringList({"TK1|1|1|Фиск.чек|5.00", "TK1|2|0|данных нет|"}));
  EXPECT_EQ(shown(app), QStringList({"РРО «ТІЛВАЙЗ»: завершено"}));
  EXPECT_EQ(f.Button2->text(), "Обновить");
  EXPECT_EQ(m.qry_pr.sql(), "select * from tb_pr");
  EXPECT_EQ(m.qry_ch.sql(), "select * from tb_ch WHERE z=:z and zn=:zn");
  // The day grid stands on the last day, and the receipt grid shows that day.
  EXPECT_EQ(m.qry_z.recNo(), 1);
  EXPECT_EQ(f.DBGrid1->currentIndex().row(), 1);
  EXPECT_EQ(m.qry_ch.FieldByName("type_ch").asString(), "данных нет");

  const QString address = "http://" + reg.address() + "___" + reg.address();
  const QStringList log = f.RichEdit1.entries();
  const qsizetype from = log.indexOf("Get запрос /cgi/tbl/FDay?s= 0") - 2;
  ASSERT_GE(from, 0);
  EXPECT_EQ(log.mid(from), QStringList({"проверка связи с рро",
                                        address,
                                        "Get запрос /cgi/tbl/FDay?s= 0",
                                        "mAX z0",
                                        "ответ РРО:",
                                        days,
                                        "ParseComplJson_Z",
                                        "TJSONObject ",
                                        days,
                                        "joHdrAr.Count 2",
                                        "проверка связи с рро",
                                        address,
                                        "Get запрос /cgi/tbl/FDay?s=-1",
                                        "ответ РРО:",
                                        "проверка связи с рро",
                                        address,
                                        "Get запрос /cgi/ejourn?Z=1",
                                        "ответ РРО:",
                                        day1,
                                        " ",
                                        "проверка связи с рро",
                                        address,
                                        "Get запрос /cgi/ejourn?Z=2",
                                        "ответ РРО:",
                                        day2,
                                        " ",
                                        "NO = 0=[]="}));
}

struct EmptyCase {
  const char* name;
  QByteArray body;
  bool importRuns;
};

void PrintTo(const EmptyCase& c, std::ostream* os) {
  *os << c.name;
}

class EmptyAnswer : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyAnswer, NoDayIsStored) {
  const EmptyCase& c = GetParam();
  FakeRegister reg;
  answerCheck(reg, "TK1");
  reg.setAnswer("/cgi/tbl/FDay?s=0", FakeAnswer::ok(c.body));
  reg.setAnswer("/cgi/tbl/FDay?s=-1", FakeAnswer::ok("{}"));
  AppFixture app(oneRegister(reg));
  runUpdate(app.form1());

  EXPECT_EQ(app.db.scalar("SELECT count(*) FROM tb_z"), "0");
  EXPECT_EQ(targets(reg).contains("/cgi/tbl/FDay?s=-1"), c.importRuns);
  EXPECT_EQ(app.program->form2().qry_pr.sql(),
            c.importRuns ? QString("select * from tb_pr") : kLineDesignText);
  EXPECT_EQ(shown(app),
            QStringList({c.importRuns ? "РРО «ТІЛВАЙЗ»: завершено" : "РРО «ТІЛВАЙЗ»: нет данных"}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EmptyAnswer,
    ::testing::Values(EmptyCase{"AnEmptyObject", "{}", false},
                      EmptyCase{"AnEmptyObjectAfterAByteOrderMark", "\xEF\xBB\xBF{}", false},
                      EmptyCase{"AnEmptyArray", "[]", true}, EmptyCase{"NothingAtAll", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct SerialCase {
  const char* name;
  const char* stored;
  QByteArray reported;
};

void PrintTo(const SerialCase& c, std::ostream* os) {
  *os << c.name;
}

class SerialMismatch : public ::testing::TestWithParam<SerialCase> {};

TEST_P(SerialMismatch, EndsTheUpdateSilently) {
  FakeRegister reg;
  answerCheck(reg, GetParam().reported);
  AppFixture app(oneRegister(reg, GetParam().stored));
  TForm1& f = app.form1();
  runUpdate(f);
  EXPECT_EQ(targets(reg), QStringList({"/cgi/status", "/cgi/state"}));
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_TRUE(f.DBLookupComboBox1->isEnabled());
  EXPECT_TRUE(f.btn1->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Serials, SerialMismatch,
                         ::testing::Values(SerialCase{"LetterCase", "tk1", "TK1"},
                                           SerialCase{"TrailingBlank", "TK1 ", "TK1"},
                                           SerialCase{"ReportedWithBlank", "TK1", "TK1 "}),
                         [](const auto& info) { return std::string(info.param.name); });

// An import that ended early (a stop, a failed day, the program ended) left stored fiscal days
// without their journal: the register has no new day, and the journal is still read on.
TEST(Update, WithoutANewDayAJournalLeftBehindIsStillRead) {
  FakeRegister reg;
  answerCheck(reg, "TK1");
  reg.setAnswer("/cgi/tbl/FDay?s=3", FakeAnswer::ok("{}"));
  reg.setAnswer("/cgi/tbl/FDay?s=-1", FakeAnswer::ok("[" + dayRecord(3) + "]"));
  for (int z = 2; z <= 3; ++z)
    reg.setAnswer("/cgi/ejourn?Z=" + QByteArray::number(z),
                  FakeAnswer::ok(R"({"Z":)" + QByteArray::number(z) + R"(,"ejourn":[]})"));
  AppFixture app(oneRegister(reg) +
                 "INSERT INTO tb_z (zn, z) VALUES ('TK1', 1), ('TK1', 2), ('TK1', 3);"
                 "INSERT INTO tb_ch (zn, z, di_chek, type_ch) VALUES ('TK1', 1, 0, 'данных нет');");

  runUpdate(app.form1());

  EXPECT_EQ(targets(reg),
            QStringList({"/cgi/status", "/cgi/state", "/cgi/tbl/FDay?s=3", "/cgi/tbl/FDay?s=-1",
                         "/cgi/ejourn?Z=2", "/cgi/ejourn?Z=3"}));
  EXPECT_EQ(rowsOf(app.db, "SELECT z, type_ch FROM tb_ch ORDER BY id_ch"),
            QStringList({"1|данных нет", "2|данных нет", "3|данных нет"}));
  EXPECT_EQ(app.db.scalar("SELECT count(*) FROM tb_z"), "3");
  EXPECT_EQ(shown(app), QStringList({"РРО «ТІЛВАЙЗ»: завершено"}));
}

TEST(Update, ARecordItCannotReadStopsTheStoreAndTheImport) {
  FakeRegister reg;
  answerCheck(reg, "TK1");
  const QByteArray lacksNRet =
      R"({"id":2,"valid":1,"Date":1,"STax0":0,"STax1":0,"STax2":0,"STax3":0,"STax4":0,)"
      R"("SRet0":0,"SRet1":0,"SRet2":0,"SRet3":0,"SRet4":0,"NChk":3})";
  reg.setAnswer("/cgi/tbl/FDay?s=0",
                FakeAnswer::ok("[" + dayRecord(1) + "," + lacksNRet + "," + dayRecord(3) + "]"));
  AppFixture app(oneRegister(reg));
  runUpdate(app.form1());
  EXPECT_EQ(rowsOf(app.db, "SELECT z FROM tb_z"), QStringList({"1"}));
  EXPECT_FALSE(targets(reg).contains("/cgi/tbl/FDay?s=-1"));
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(app.program->form2().qry_pr.sql(), kLineDesignText);
}

TEST(Update, OnlyOneRunsAtATimeAndItHoldsTheActiveRegister) {
  FakeRegister reg;
  answerCheck(reg, "TK1");
  reg.setAnswer("/cgi/tbl/FDay?s=0", FakeAnswer::ok("[]"));
  reg.setAnswer("/cgi/tbl/FDay?s=-1", FakeAnswer::ok("[]"));
  AppFixture app(oneRegister(reg));
  TForm1& f = app.form1();

  f.Button2->click();
  ASSERT_TRUE(f.updateRunning());
  EXPECT_FALSE(f.DBLookupComboBox1->isEnabled());
  EXPECT_FALSE(f.DBGrid2->isEnabled());
  EXPECT_FALSE(f.btn1->isEnabled());
  f.Button2->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.updateRunning(); }, 30000));

  EXPECT_EQ(targets(reg),
            QStringList({"/cgi/status", "/cgi/state", "/cgi/tbl/FDay?s=0", "/cgi/tbl/FDay?s=-1"}));
  EXPECT_EQ(shown(app), QStringList({"РРО «ТІЛВАЙЗ»: завершено"}));
  EXPECT_TRUE(f.DBLookupComboBox1->isEnabled());
  EXPECT_TRUE(f.DBGrid2->isEnabled());
  EXPECT_TRUE(f.btn1->isEnabled());
}

TEST(Update, WithoutAnyRegisterBothRequestsFail) {
  AppFixture app;
  runUpdate(app.form1());
  EXPECT_EQ(shown(app), QStringList({"Ошибка: Нет связи с РРО. Проверте настройки",
                                     "Ошибка: Нет связи с РРО. Проверте настройки"}));
  EXPECT_TRUE(app.form1().RichEdit1.entries().contains("Get запрос /cgi/tbl/FDay?s= 0"));
}

TEST(Update, ChecksTheRegisterTheGridStandsOnButImportsOnlyThePickedOne) {
  FakeRegister picked, other;
  answerCheck(picked, "TK1");
  answerCheck(other, "TK2");
  AppFixture app(QString("INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '%1', 'p'), "
                         "('TK2', '%2', 'p');")
                     .arg(picked.address(), other.address()));
  TForm1& f = app.form1();
  f.DBGrid2->setCurrentIndex(f.DBGrid2->model()->index(1, 2));
  ASSERT_EQ(f.DBEdit2->text(), other.address());

  runUpdate(f);

  EXPECT_TRUE(targets(picked).isEmpty());
  EXPECT_EQ(targets(other), QStringList({"/cgi/status", "/cgi/state"}));
  EXPECT_EQ(app.program->form2().qry_zn.FieldByName("zn").asString(), "TK1");
  EXPECT_EQ(f.DBEdit2->text(), picked.address());
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
}

TEST(Update, ClosingTheProgramDuringTheRequestWaitsForTheTask) {
  FakeRegister reg;
  answerCheck(reg, "TK1");
  reg.setAnswer("/cgi/tbl/FDay?s=0", FakeAnswer{.body = "[" + dayRecord(1) + "]", .delayMs = 200});
  AppFixture app(oneRegister(reg));
  app.form1().Button2->click();
  ASSERT_TRUE(app.form1().updateRunning());
  app.program.reset();
  // The steps of the abandoned update never ran.
  EXPECT_EQ(app.db.scalar("SELECT count(*) FROM tb_z"), "0");
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
}

}  // namespace
}  // namespace tw::test

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include "app/dbctl/dbmemo.h"
#include "tests/app/app_fixture.h"
#include "tests/fake/fake_register.h"

namespace tw::test {
namespace {

class HeaderTest : public ::testing::Test {
 protected:
  HeaderTest()
      : app(QString("INSERT INTO tb_zn (zn, ip, pass, inf) VALUES ('TK1', '%1', 'pw', 'old');"
                    "INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK2', '10.0.0.2', 'pw');")
                .arg(reg.address())) {}

  store::Query& registers() { return app.program->form2().qry_zn; }
  QString inf() { return registers().FieldByName("inf").asString(); }

  FakeRegister reg;
  AppFixture app;
};

QByteArray record(int id, const QByteArray& line) {
  return "{\"id\":" + QByteArray::number(id) + ",\"Param\":0,\"Line\":\"" + line + "\"}";
}

TEST_F(HeaderTest, TheLinesBecomeAPendingEditOfTheActiveRegister) {
  reg.setAnswer("/cgi/tbl/Hdr", FakeAnswer::ok("[" + record(1, "A") + "," + record(2, "B") + "," +
                                               record(3, "C") + "]"));
  const int before = app.form1().RichEdit1.entries().size();
  app.form1().Button5->click();

  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(inf(), "A\r\nB\r\nC\r\n");
  EXPECT_EQ(registers().state(), store::Query::State::Edit);
  EXPECT_EQ(app.form1().DBMemo1->toPlainText(), "A\nB\nC\n");
  EXPECT_EQ(app.db.scalar("SELECT inf FROM tb_zn WHERE zn = 'TK1'"), "old");
  const QStringList log = app.form1().RichEdit1.entries().mid(before);
  ASSERT_EQ(log.size(), 3);
  EXPECT_EQ(log[0], "проверка связи с рро");
  EXPECT_EQ(log[2], "A\r\nB\r\nC\r\n");

  registers().post();
  EXPECT_EQ(app.db.scalar("SELECT inf FROM tb_zn WHERE zn = 'TK1'"), "A\r\nB\r\nC\r\n");
}

TEST_F(HeaderTest, OnlyWellFormedRecordsGiveLines) {
  struct Case {
    QByteArray answer;
    QString text;
  } cases[] = {
      {"[]", ""},
      {"[" + record(1, "A") + ",{\"id\":2,\"Param\":0,\"Line\": \"B\"}," + record(3, "C") + "]",
       "A\r\nC\r\n"},
      {"[{\"Param\":0,\"id\":2,\"Line\":\"B\"}," + record(3, "C") + "]", "C\r\n"},
      {"[" + record(1, "say \\\"hi\\\" \\\\") + "]", "say \\\"hi\\\" \\\\\r\n"},
      {"\xEF\xBB\xBF[" + record(1, "A") + "]", "A\r\n"},
  };
  for (const Case& c : cases) {
    registers().cancel();
    reg.setAnswer("/cgi/tbl/Hdr", FakeAnswer::ok(c.answer));
    app.form1().Button5->click();
    EXPECT_EQ(inf(), c.text) << c.answer.constData();
  }
}

TEST_F(HeaderTest, ALongHeaderIsCutToTheColumn) {
  const QByteArray line(100, 'x');
  reg.setAnswer("/cgi/tbl/Hdr", FakeAnswer::ok("[" + record(1, line) + "," + record(2, line) + "," +
                                               record(3, line) + "]"));
  app.form1().Button5->click();
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(inf().size(), 255);
  EXPECT_TRUE(inf().startsWith(QString(100, 'x') + "\r\n"));
}

TEST_F(HeaderTest, AFailedRequestLeavesTheRowAndShowsTheClientsError) {
  reg.setAnswer("/cgi/tbl/Hdr", FakeAnswer{.status = 500});
  const int before = app.form1().RichEdit1.entries().size();
  app.form1().Button5->click();
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_EQ(app.dialogs.messages[0].icon, Dialogs::Icon::Error);
  EXPECT_EQ(inf(), "old");
  EXPECT_EQ(registers().state(), store::Query::State::Browse);
  EXPECT_EQ(app.form1().RichEdit1.entries().size(), before + 2);
  EXPECT_EQ(app.form1().linkSession.client(), nullptr);
}

TEST_F(HeaderTest, RegistrationShowsTheAllowedAddressesAsSent) {
  reg.setAnswer("/cgi/proc/register", FakeAnswer::ok("{}"));
  reg.setAnswer("/cgi/proc/register?clear", FakeAnswer::ok("{}"));
  reg.setAnswer("/cgi/tbl/whiteIP", FakeAnswer::ok("[\"192.168.1.5\",\"\xd0\x9f\"]"));
  app.form1().N15->trigger();
  app.form1().N16->trigger();
  QStringList targets;
  for (const ReceivedRequest& r : reg.requests()) targets << QString::fromLatin1(r.target);
  EXPECT_EQ(targets, QStringList({"/cgi/proc/register", "/cgi/tbl/whiteIP",
                                  "/cgi/proc/register?clear", "/cgi/tbl/whiteIP"}));
  ASSERT_EQ(app.dialogs.messages.size(), 2);
  EXPECT_EQ(app.dialogs.messages[0].text, "[\"192.168.1.5\",\"П\"]");
  EXPECT_EQ(app.dialogs.messages[0].title, "РРО «ТІЛВАЙЗ»");
}

TEST_F(HeaderTest, AFailedListRequestLogsTheStepsAndShowsTheClientsError) {
  reg.setAnswer("/cgi/proc/register", FakeAnswer::ok("{}"));
  reg.setAnswer("/cgi/tbl/whiteIP", FakeAnswer{.status = 404});
  const int before = app.form1().RichEdit1.entries().size();
  app.form1().N15->trigger();
  const QString address = "http://" + reg.address() + "___" + reg.address();
  EXPECT_EQ(app.form1().RichEdit1.entries().mid(before),
            QStringList({"проверка связи с рро", address, "проверка связи с рро",
                         "Get запрос /cgi/proc/register ", "проверка связи с рро", address,
                         "Get запрос /cgi/tbl/whiteIP "}));
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_EQ(app.dialogs.messages[0].icon, Dialogs::Icon::Error);
}

TEST_F(HeaderTest, AFailedRegistrationRequestGivesTheConnectionReport) {
  reg.setAnswer("/cgi/proc/register", FakeAnswer{.status = 500});
  app.form1().N15->trigger();
  EXPECT_EQ(app.dialogs.texts(), QStringList({"Нет связи с РРО. Проверте настройки"}));
  EXPECT_EQ(reg.requests().size(), 1);
}

}  // namespace
}  // namespace tw::test

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dbctl/dbedit.h"
#include "codetable/codegridmodel.h"
#include "tests/app/app_fixture.h"
#include "tests/fake/fake_register.h"

namespace tw::test {
namespace {

TEST(CheckWiring, TheButtonChecksTheActiveRegisterAtItsAddress) {
  FakeRegister reg;
  FakeDigest digest;
  digest.password = "secret";
  reg.setDigest(digest);
  reg.setAnswer("/cgi/status", {.body = "{\"dev\":1}"});
  reg.setAnswer("/cgi/state", {.body = R"({"model":"QZ-L714","serial":"TK48000123","time":1})"});
  // The password as another tool would have stored it, in the clear: it is still used.
  AppFixture app(QString("INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK48000123', '%1', 'secret');")
                     .arg(reg.address()));
  TForm1& f = app.form1();
  EXPECT_EQ(f.DBEdit2->text(), reg.address());
  f.codeGrid->setEditingMode(true);

  f.подключить->click();

  EXPECT_EQ(f.Label1->text(), "QZ-L714");
  EXPECT_EQ(f.Label3->text(), "TK48000123");
  EXPECT_EQ(f.linkSession.ConnectedSerial(), "TK48000123");
  EXPECT_FALSE(f.codeGrid->editingMode());
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  for (const QString& line : f.RichEdit1.entries()) EXPECT_FALSE(line.contains("secret"));
}

TEST(CheckWiring, AnUnreachableRegisterGivesTheConnectionBox) {
  AppFixture app("INSERT INTO tb_zn (zn, ip, pass) VALUES ('A1', '127.0.0.1:1', 'x');");
  TForm1& f = app.form1();
  f.подключить->click();
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_EQ(app.dialogs.messages[0].text, "Нет связи с РРО. Проверте настройки");
  EXPECT_EQ(app.dialogs.messages[0].title, "Ошибка");
  EXPECT_EQ(f.RichEdit1.entries().last(), "Нет связи с РРО");
  EXPECT_EQ(f.Label3->text(), "RRO");
}

}  // namespace
}  // namespace tw::test

#include <gtest/gtest.h>
#include <sodium.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "codetable/codegridmodel.h"
#include "store/password.h"
#include "tests/app/app_fixture.h"
#include "tests/fake/fake_register.h"

namespace tw::test {
namespace {

// A register row whose password was protected on another computer: the database came here
// without the settings file that holds its key.
QString foreignRow(const FakeRegister& reg) {
  const QString stored =
      store::protectPassword(QStringLiteral("secret"), QByteArray(crypto_secretbox_KEYBYTES, 9));
  return QStringLiteral("INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '%1', '%2');")
      .arg(reg.address(), stored);
}

TEST(UnknownPassword, NoOperationSendsItAndEachSaysToTypeThePasswordAgain) {
  FakeRegister reg;
  reg.setAnswer("/cgi/status", {.body = "{\"dev\":1}"});
  reg.setAnswer("/cgi/state", {.body = R"({"model":"QZ","serial":"TK1","time":1})"});
  AppFixture app(foreignRow(reg));
  TForm1& f = app.form1();
  f.codeGrid->setCell(0, 1, "7");
  f.codeGrid->setCell(1, 1, "Хлеб");

  const struct {
    const char* name;
    std::function<void()> run;
  } operations[] = {
      {"check", [&] { f.подключить->click(); }},       {"read codes", [&] { f.считать->click(); }},
      {"write codes", [&] { f.Записать->click(); }},   {"clear codes", [&] { f.Button3->click(); }},
      {"header lines", [&] { f.Button5->click(); }},   {"registration", [&] { f.N15->trigger(); }},
      {"its cancellation", [&] { f.N16->trigger(); }}, {"update", [&] { f.Button2->click(); }},
      {"journal import", [&] { f.Button1->click(); }},
  };
  for (const auto& op : operations) {
    app.dialogs.messages.clear();
    const QStringList logBefore = f.RichEdit1.entries();
    op.run();
    ASSERT_EQ(app.dialogs.messages.size(), 1) << op.name;
    EXPECT_EQ(app.dialogs.messages[0].icon, Dialogs::Icon::Error) << op.name;
    EXPECT_TRUE(app.dialogs.messages[0].text.contains("Введите пароль РРО заново")) << op.name;
    EXPECT_TRUE(reg.requests().isEmpty()) << op.name;
    for (const QString& line : f.RichEdit1.entries().mid(logBefore.size()))
      EXPECT_FALSE(line.contains("$twsb1$")) << op.name << ": " << line.toStdString();
  }
  EXPECT_FALSE(f.updateRunning()) << "a refused update can be started again";
}

TEST(UnknownPassword, ATypedPasswordIsUsedAgain) {
  FakeRegister reg;
  FakeDigest digest;
  digest.password = "typed";
  reg.setDigest(digest);
  reg.setAnswer("/cgi/status", {.body = "{\"dev\":1}"});
  reg.setAnswer("/cgi/state", {.body = R"({"model":"QZ","serial":"TK1","time":1})"});
  AppFixture app(foreignRow(reg));
  TForm1& f = app.form1();
  store::Query& registers = app.program->form2().qry_zn;
  registers.edit();
  registers.FieldByName("pass").setAsString("typed");
  registers.post();

  f.подключить->click();

  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(f.Label3->text(), "TK1");
}

}  // namespace
}  // namespace tw::test

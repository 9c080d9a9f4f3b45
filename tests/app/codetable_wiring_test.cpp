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

TEST(CodeTableWiring, TheClearEmptiesTheRegistersTableAndLeavesTheGrid) {
  AppFixture app;
  FakeRegister reg;
  FakeDigest digest;
  digest.password = "secret";
  reg.setDigest(digest);
  reg.setAnswer("/cgi/tbl/PLU", FakeAnswer::ok("{\"ok\":1}"));
  TForm1& f = app.form1();
  f.DBEdit2->setText(reg.address());
  f.DBEdit1->setText("secret");
  f.codeGrid->setCell(0, 1, "7");

  f.Button3->click();

  const QList<ReceivedRequest> requests = reg.requests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_FALSE(requests[0].header("Authorization"));
  const ReceivedRequest& sent = requests[1];
  EXPECT_TRUE(sent.authorized);
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.target, "/cgi/tbl/PLU");
  EXPECT_EQ(sent.version, "HTTP/1.0");
  EXPECT_TRUE(sent.headerLines.contains("X-HTTP-Method-Override:  PUT"));
  EXPECT_TRUE(sent.headerLines.contains("Content-Type: application/x-www-form-urlencoded"));
  EXPECT_TRUE(sent.headerLines.contains("Content-Length: 2"));
  EXPECT_EQ(sent.body, "[]");
  EXPECT_EQ(sent.digest().value("username"), "1");
  EXPECT_EQ(sent.digest().value("uri"), "/cgi/tbl/PLU");

  const QStringList log = f.RichEdit1.entries();
  EXPECT_EQ(log.mid(log.size() - 4),
            QStringList({"Аутентификация Digest", "{\"ok\":1}", "ответ РРО:", "{\"ok\":1}"}));
  EXPECT_EQ(app.pauses, QList<int>({1000}));
  EXPECT_EQ(app.dialogs.texts(), QStringList({"завершено"}));
  EXPECT_EQ(f.codeGrid->cell(0, 1), "7");
  EXPECT_EQ(f.linkSession.client(), nullptr);

  reg.setAnswer("/cgi/tbl/PLU", FakeAnswer{.status = 500});
  f.Button3->click();
  EXPECT_EQ(app.dialogs.texts(), QStringList({"завершено", "Нет связи с РРО. Проверте настройки"}));
  EXPECT_EQ(f.RichEdit1.entries().last(), "Нет связи с РРО");
}

TEST(CodeTableWiring, TheWriteSendsTheGridAndShowsItsSummary) {
  AppFixture app;
  FakeRegister reg;
  reg.setResponder([](const ReceivedRequest& r) -> std::optional<FakeAnswer> {
    if (r.method == "GET" && r.target == "/cgi/tbl/PLU") return FakeAnswer::ok("[]");
    if (r.method == "GET" && r.target == "/cgi/tbl") return FakeAnswer::ok(qCompress("{}").mid(4));
    if (r.method == "POST") return FakeAnswer::ok("[]");
    return std::nullopt;
  });
  TForm1& f = app.form1();
  f.DBEdit2->setText(reg.address());
  f.codeGrid->setCell(0, 1, "1");
  f.codeGrid->setCell(1, 1, "Хліб");
  for (int col = 2; col < 8; ++col) f.codeGrid->setCell(col, 1, "1");
  f.codeGrid->setCell(0, 2, "2");  // no name

  f.Записать->click();

  EXPECT_EQ(f.Label2->text(), "2");
  EXPECT_EQ(app.dialogs.texts(), QStringList({"Записано по № 1 ,Пропущено №2, \r\n"}));
  ASSERT_EQ(reg.requests().size(), 3);
  EXPECT_EQ(reg.requests()[2].body,
            "[{\"Code\":1,\"Name\":\"Хліб\",\"Price\":1,\"Dep\":1,\"Grp\":1,\"Tax\":1,\"Qty\":1,"
            "\"Flg\":1}]");
  EXPECT_NE(f.linkSession.client(), nullptr);
}

}  // namespace
}  // namespace tw::test

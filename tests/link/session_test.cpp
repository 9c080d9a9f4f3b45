#include "link/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtConcurrent/QtConcurrentRun>

#include "tests/fake/fake_register.h"
#include "tests/fake/recording_host.h"

namespace tw::link {
namespace {

using test::FakeAnswer;
using test::FakeDigest;
using test::FakeRegister;
using test::RecordingHost;

const QString kPassword = QStringLiteral("s3cret-Пароль");

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    host.ip = fake.address();
    host.password = kPassword;
    session.setTimeouts(2000, 2000);
  }
  // Nothing the operations wrote may hold the password.
  void TearDown() override {
    for (const QString& event : host.events)
      EXPECT_FALSE(event.contains(kPassword)) << event.toStdString();
  }

  FakeRegister fake;
  RecordingHost host;
  LinkSession session{host};
};

TEST_F(SessionTest, EverySetUpLogsItsTwoLinesAndMakesAFreshClient) {
  host.ip = QStringLiteral("192.168.1.10");
  HttpClient& first = session.httpsetup();
  EXPECT_EQ(session.client(), &first);
  EXPECT_EQ(session.BaseUrl(), QStringLiteral("http://192.168.1.10"));
  host.ip = QStringLiteral("10.0.0.5:8080");
  session.httpsetup();
  EXPECT_EQ(session.client()->baseUrl(), QStringLiteral("http://10.0.0.5:8080"));
  EXPECT_EQ(host.logEntries, (QStringList{QStringLiteral("проверка связи с рро"),
                                          QStringLiteral("http://192.168.1.10___192.168.1.10"),
                                          QStringLiteral("проверка связи с рро"),
                                          QStringLiteral("http://10.0.0.5:8080___10.0.0.5:8080")}));
  session.releaseClient();
  EXPECT_EQ(session.client(), nullptr);
  EXPECT_EQ(session.BaseUrl(), QStringLiteral("http://10.0.0.5:8080"));  // outlives the client
}

TEST_F(SessionTest, TheSetUpsClientAuthenticatesAsUser1WithTheRegistersPassword) {
  FakeDigest digest;
  digest.password = kPassword.toUtf8();
  fake.setDigest(digest);
  fake.setAnswer("/cgi/state", FakeAnswer::ok("{}"));
  EXPECT_EQ(session.httpsetup().get(QStringLiteral("/cgi/state")), QStringLiteral("{}"));
  EXPECT_TRUE(fake.requests().last().authorized);
  EXPECT_TRUE(host.pauses.isEmpty());  // GETs have no callback
}

TEST_F(SessionTest, TheAuthorizationCallbackLogsOncePausesOnceAndSuppliesThePassword) {
  FakeDigest digest;
  digest.password = kPassword.toUtf8();
  digest.refuseAll = true;  // the further challenges must not reach the callback
  fake.setDigest(digest);
  HttpClient& client = session.httpsetup();
  client.setMethodOverride(QStringLiteral(" PUT"));
  session.attachAuthorization(client);
  EXPECT_THROW(client.postForm(QStringLiteral("/cgi/tbl/PLU"), {QStringLiteral("[]")}),
               RequestError);

  EXPECT_EQ(host.logEntries.count(QStringLiteral("Аутентификация Digest")), 1);
  EXPECT_EQ(host.pauses, QList<int>{1000});
  // The pause comes after the log line and before the first authenticated attempt.
  EXPECT_EQ(host.events.last(), QStringLiteral("pause: 1000"));
  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 4);
  for (int i = 1; i < 4; ++i) {
    EXPECT_TRUE(requests[i].authorized) << i;
    EXPECT_EQ(requests[i].digest().value("username"), "1");
  }
}

TEST_F(SessionTest, ACallbackPostSucceedsAfterTheChallenge) {
  FakeDigest digest;
  digest.password = kPassword.toUtf8();
  fake.setDigest(digest);
  fake.setAnswer("/cgi/tbl/PLU", FakeAnswer::ok("[]"));
  HttpClient& client = session.httpsetup();
  session.attachAuthorization(client);
  EXPECT_EQ(client.post(QStringLiteral("/cgi/tbl/PLU"), "[]"), QStringLiteral("[]"));
  EXPECT_EQ(fake.requests().size(), 2);
  EXPECT_EQ(fake.requests()[1].digest().value("uri"), "/cgi/tbl/PLU");
}

TEST_F(SessionTest, AClientPreparedOnThisThreadWorksOnAnother) {
  fake.setAnswer("/cgi/tbl/FDay?s=3", FakeAnswer::ok("{}"));
  const ClientSettings settings = session.prepareClient();
  EXPECT_EQ(host.logEntries.size(), 2);
  const QString answer = QtConcurrent::run([settings] {
                           HttpClient client(settings);
                           return client.get(QStringLiteral("/cgi/tbl/FDay?s=3"));
                         }).result();
  EXPECT_EQ(answer, QStringLiteral("{}"));
}

TEST(ConnectionFailure, TheReportLogsThenShowsTheBoxAndTheBoxAloneDoesNotLog) {
  RecordingHost host;
  reportConnectionFailure(host);
  showConnectionFailureBox(host);
  EXPECT_EQ(host.events,
            (QStringList{QStringLiteral("log: Нет связи с РРО"),
                         QStringLiteral("message: Ошибка: Нет связи с РРО. Проверте настройки"),
                         QStringLiteral("message: Ошибка: Нет связи с РРО. Проверте настройки")}));
}

}  // namespace
}  // namespace tw::link

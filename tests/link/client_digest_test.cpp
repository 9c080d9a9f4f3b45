#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSet>

#include "link/http_client.h"
#include "tests/fake/fake_register.h"
#include "tests/link/client_support.h"

namespace tw::link {
namespace {

using test::clientFor;
using test::FakeAnswer;
using test::FakeDigest;
using test::FakeRegister;
using test::ReceivedRequest;

const QString kPassword = QStringLiteral("Пароль 42");

FakeDigest digestWith(QByteArray qop, QByteArray algorithm) {
  FakeDigest d;
  d.password = kPassword.toUtf8();
  d.qop = std::move(qop);
  d.algorithm = std::move(algorithm);
  return d;
}

struct AcceptedCase {
  const char* name;
  FakeDigest digest;
  bool post = false;
  int requests = 2;
  friend void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }
};

class DigestAcceptedTest : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(DigestAcceptedTest, TheFirstRequestGoesBareAndTheAnswerToTheChallengeIsAccepted) {
  FakeRegister fake;
  fake.setDigest(GetParam().digest);
  fake.setAnswer("/cgi/tbl/PLU?x=1", FakeAnswer::ok("ok"));
  HttpClient client(clientFor(fake, kPassword));
  const QString answer = GetParam().post
                             ? client.post(QStringLiteral("/cgi/tbl/PLU?x=1"), "[{\"Code\":7}]")
                             : client.get(QStringLiteral("/cgi/tbl/PLU?x=1"));
  EXPECT_EQ(answer, QStringLiteral("ok"));

  const QList<ReceivedRequest> requests = fake.requests();
  ASSERT_EQ(requests.size(), GetParam().requests);
  EXPECT_EQ(requests.first().header("Authorization"), std::nullopt);
  EXPECT_TRUE(requests.last().authorized);
  const auto params = requests.last().digest();
  EXPECT_EQ(params.value("username"), "1");
  EXPECT_EQ(params.value("uri"), "/cgi/tbl/PLU?x=1");
  EXPECT_EQ(params.value("opaque"), GetParam().digest.opaque);
  if (!GetParam().digest.qop.isEmpty()) {
    EXPECT_EQ(params.value("nc"), "00000001");
  }
}

FakeDigest stale() {
  FakeDigest d = digestWith("auth", "MD5");
  d.staleOnce = true;
  return d;
}

FakeDigest withoutOpaque() {
  FakeDigest d = digestWith("auth", {});
  d.opaque.clear();
  return d;
}

FakeDigest behindBasic() {
  FakeDigest d = digestWith("auth", "MD5");
  d.otherChallenge = "Basic realm=\"register\"";
  return d;
}

INSTANTIATE_TEST_SUITE_P(
    Challenges, DigestAcceptedTest,
    ::testing::Values(AcceptedCase{"Md5Auth", digestWith("auth", "MD5")},
                      AcceptedCase{"NoAlgorithmNamed", digestWith("auth", {})},
                      AcceptedCase{"Md5Sess", digestWith("auth", "MD5-sess")},
                      AcceptedCase{"AuthIntGet", digestWith("auth-int", "MD5")},
                      AcceptedCase{"AuthIntPostHashesTheBody", digestWith("auth-int", {}), true},
                      AcceptedCase{"BothQopsOffered", digestWith("auth-int,auth", "MD5"), true},
                      AcceptedCase{"NoQop", digestWith({}, {})},
                      AcceptedCase{"NoOpaque", withoutOpaque()},
                      AcceptedCase{"DigestAfterBasic", behindBasic()},
                      AcceptedCase{"StaleNonceAnsweredAgain", stale(), false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DigestRefused, ARegisterThatAlwaysRefusesGetsFourRequestsThenTheRequestFails) {
  FakeRegister fake;
  FakeDigest digest = digestWith("auth", "MD5");
  digest.refuseAll = true;
  fake.setDigest(digest);
  HttpClient client(clientFor(fake, kPassword));
  EXPECT_THROW(client.get(QStringLiteral("/cgi/status")), RequestError);
  EXPECT_EQ(client.statusLine(), QStringLiteral("HTTP/1.1 401 Unauthorized"));

  const QList<ReceivedRequest> requests = fake.requests();
  ASSERT_EQ(requests.size(), 4);
  EXPECT_EQ(requests[0].header("Authorization"), std::nullopt);
  QSet<QByteArray> cnonces;
  for (int i = 1; i < 4; ++i) {
    EXPECT_TRUE(requests[i].authorized) << i;  // each answers its own new challenge
    EXPECT_EQ(requests[i].digest().value("nc"), "00000001") << i;
    cnonces.insert(requests[i].digest().value("cnonce"));
  }
  EXPECT_EQ(cnonces.size(), 3);
}

TEST(DigestRefused, AWrongPasswordFailsAfterTheAllowedAttempts) {
  FakeRegister fake;
  fake.setDigest(digestWith("auth", "MD5"));
  fake.setAnswer("/cgi/status", FakeAnswer::ok("{}"));
  HttpClient client(clientFor(fake, QStringLiteral("wrong")));
  EXPECT_THROW(client.get(QStringLiteral("/cgi/status")), RequestError);
  EXPECT_EQ(fake.requests().size(), 4);
}

TEST(DigestRefused, AnEmptyOrBlankPasswordFailsAtTheFirst401) {
  for (const QString& password : {QString(), QStringLiteral("   ")}) {
    FakeRegister fake;
    fake.setDigest(digestWith("auth", "MD5"));
    HttpClient client(clientFor(fake, password));
    EXPECT_THROW(client.get(QStringLiteral("/cgi/status")), RequestError);
    EXPECT_EQ(client.statusLine(), QStringLiteral("HTTP/1.1 401 Unauthorized"));
    EXPECT_EQ(fake.requests().size(), 1) << '"' << password.toStdString() << '"';
  }
}

TEST(DigestRefused, AChallengeTheClientCannotAnswerFailsAtOnce) {
  FakeDigest sha = digestWith("auth", "SHA-256");
  FakeDigest oddQop = digestWith("token", "MD5");
  for (const FakeDigest& digest : {sha, oddQop}) {
    FakeRegister fake;
    fake.setDigest(digest);
    HttpClient client(clientFor(fake, kPassword));
    try {
      client.get(QStringLiteral("/cgi/status"));
      ADD_FAILURE() << "no failure";
    } catch (const RequestError& e) {
      EXPECT_THAT(e.text().toStdString(), ::testing::StartsWith("HTTP/1.1 401 Unauthorized ("));
    }
    EXPECT_EQ(fake.requests().size(), 1);
  }
}

TEST(DigestNotAsked, ARegisterWithoutAChallengeNeverSeesCredentials) {
  FakeRegister fake;
  fake.setAnswer("/cgi/status", FakeAnswer::ok("{}"));
  fake.setAnswer("/nope", FakeAnswer{.status = 401});  // 401 without a challenge
  HttpClient client(clientFor(fake, kPassword));
  EXPECT_EQ(client.get(QStringLiteral("/cgi/status")), QStringLiteral("{}"));
  EXPECT_THROW(HttpClient(clientFor(fake, kPassword)).get(QStringLiteral("/nope")), RequestError);
  const QList<ReceivedRequest> requests = fake.requests();
  ASSERT_EQ(requests.size(), 2);
  for (const ReceivedRequest& request : requests)
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
}

TEST(DigestCallback, SuppliesTheCredentialsOnceAtTheFirstChallenge) {
  FakeRegister fake;
  FakeDigest digest = digestWith("auth", "MD5");
  digest.refuseAll = true;
  fake.setDigest(digest);
  HttpClient client(clientFor(fake));
  client.setUserName({});
  int calls = 0;
  client.setAuthorizationCallback([&](Authentication& authentication, bool& handled) {
    ++calls;
    EXPECT_EQ(authentication.userName, QString());
    EXPECT_EQ(authentication.method, QStringLiteral("POST"));
    EXPECT_EQ(authentication.uri, QStringLiteral("/cgi/tbl/PLU"));
    authentication.userName = QStringLiteral("1");
    authentication.password = kPassword;
    handled = true;
  });
  EXPECT_THROW(client.post(QStringLiteral("/cgi/tbl/PLU"), "[]"), RequestError);
  EXPECT_EQ(calls, 1);
  const QList<ReceivedRequest> requests = fake.requests();
  ASSERT_EQ(requests.size(), 4);
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(requests[i].authorized) << i;
}

TEST(DigestCallback, AChallengeTheCallbackLeavesUnhandledFails) {
  FakeRegister fake;
  fake.setDigest(digestWith("auth", "MD5"));
  HttpClient client(clientFor(fake, kPassword));
  client.setUserName({});
  client.setAuthorizationCallback([](Authentication&, bool& handled) { handled = false; });
  EXPECT_THROW(client.post(QStringLiteral("/cgi/tbl/PLU"), "[]"), RequestError);
  EXPECT_EQ(fake.requests().size(), 1);
}

}  // namespace
}  // namespace tw::link

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "link/http_client.h"
#include "tests/fake/fake_register.h"
#include "tests/link/client_support.h"

namespace tw::link {
namespace {

using test::clientFor;
using test::FakeAnswer;
using test::FakeRegister;
using test::lines;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

const char* const kUserAgent =
    "User-Agent: Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/64.0.3282.140 Safari/537.36 OPR/51.0.2830.34";
const char* const kAccept =
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/"
    "*;q=0.8";

std::vector<std::string> commonHeaders(const std::string& host) {
  return {"Host: " + host,
          kUserAgent,
          kAccept,
          "Accept-Language: ru-RU,ru;q=0.9,en-US;q=0.8,en;q=0.7",
          "Accept-Encoding: gzip, deflate, identity",
          "Connection: keep-alive",
          "Referer: http://" + host + "/index.html"};
}

std::string messageOf(const std::function<void()>& request) {
  try {
    request();
  } catch (const RequestError& e) {
    return e.text().toStdString();
  }
  ADD_FAILURE() << "the request did not fail";
  return {};
}

TEST(HttpClientRequest, GetGoesAsHttp11WithExactlyTheClientsHeaders) {
  FakeRegister fake;
  fake.setAnswer("/cgi/tbl/FDay?s=-1", FakeAnswer::ok("[]"));
  HttpClient client(clientFor(fake));
  EXPECT_EQ(client.baseUrl(), QStringLiteral("http://") + fake.address());
  EXPECT_EQ(client.get(QStringLiteral("/cgi/tbl/FDay?s=-1")), QStringLiteral("[]"));
  EXPECT_EQ(client.statusLine(), QStringLiteral("HTTP/1.1 200 OK"));

  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/cgi/tbl/FDay?s=-1");
  EXPECT_EQ(requests[0].version, "HTTP/1.1");
  EXPECT_THAT(lines(requests[0].headerLines),
              UnorderedElementsAreArray(commonHeaders(fake.address().toStdString())));
}

TEST(HttpClientRequest, FormPostGoesAsHttp10WithTheOverrideAndItsTwoBlanks) {
  FakeRegister fake;
  fake.setAnswer("/cgi/tbl/PLU", FakeAnswer::ok("{}"));
  HttpClient client(clientFor(fake));
  client.setMethodOverride(QStringLiteral(" PUT"));
  EXPECT_EQ(client.postForm(QStringLiteral("/cgi/tbl/PLU"), {QStringLiteral("[]")}),
            QStringLiteral("{}"));

  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].version, "HTTP/1.0");
  EXPECT_EQ(requests[0].body, "[]");
  std::vector<std::string> expected = commonHeaders(fake.address().toStdString());
  expected.push_back("X-HTTP-Method-Override:  PUT");
  expected.push_back("Content-Type: application/x-www-form-urlencoded");
  expected.push_back("Content-Length: 2");
  EXPECT_THAT(lines(requests[0].headerLines), UnorderedElementsAreArray(expected));
}

TEST(HttpClientRequest, BytePostCarriesContentLengthAndNoContentType) {
  FakeRegister fake;
  fake.setAnswer("/cgi/tbl/PLU", FakeAnswer::ok("[]"));
  HttpClient client(clientFor(fake));
  client.setMethodOverride(QStringLiteral(" PATCH"));
  const QByteArray body = QStringLiteral("[{\"Code\":1,\"Name\":\"Хліб\"}]").toUtf8();
  client.post(QStringLiteral("/cgi/tbl/PLU"), body);

  const auto request = fake.requests().value(0);
  EXPECT_EQ(request.version, "HTTP/1.0");
  EXPECT_EQ(request.body, body);
  std::vector<std::string> expected = commonHeaders(fake.address().toStdString());
  expected.push_back("X-HTTP-Method-Override:  PATCH");
  expected.push_back("Content-Length: " + std::to_string(body.size()));
  EXPECT_THAT(lines(request.headerLines), UnorderedElementsAreArray(expected));
}

TEST(HttpClientRequest, FormLinesAreJoinedAsTheyStand) {
  FakeRegister fake;
  fake.setAnswer("/p", FakeAnswer::ok({}));
  HttpClient client(clientFor(fake));
  client.postForm(QStringLiteral("/p"), {QStringLiteral("a=1 2"), QStringLiteral("b=[ü]")});
  EXPECT_EQ(fake.requests().value(0).body, QStringLiteral("a=1 2&b=[ü]").toUtf8());
}

struct HostCase {
  const char* name;
  QString ip;
  QString connectTo;  // the address as curl sees it, mapped onto the fake register
  std::string host;
  friend void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }
};

class HttpClientHostTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(HttpClientHostTest, HostAndRefererNameThePortOnlyWhenItIsNot80) {
  FakeRegister fake;
  fake.setAnswer("/cgi/status", FakeAnswer::ok("{}"));
  ClientSettings settings = clientFor(fake);
  settings.ip = GetParam().ip;
  settings.connectTo = GetParam().connectTo + QStringLiteral(":127.0.0.1:%1").arg(fake.port());
  HttpClient client(settings);
  client.get(QStringLiteral("/cgi/status"));
  const auto request = fake.requests().value(0);
  EXPECT_EQ(request.header("Host"), QByteArray::fromStdString(GetParam().host));
  EXPECT_EQ(request.header("Referer"), "http://" + GetParam().ip.toUtf8() + "/index.html");
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, HttpClientHostTest,
    ::testing::Values(HostCase{"NoPort", QStringLiteral("192.168.1.10"),
                               QStringLiteral("192.168.1.10:80"), "192.168.1.10"},
                      HostCase{"Port8080", QStringLiteral("192.168.1.10:8080"),
                               QStringLiteral("192.168.1.10:8080"), "192.168.1.10:8080"},
                      HostCase{"HostName", QStringLiteral("kassa.local"),
                               QStringLiteral("kassa.local:80"), "kassa.local"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClientAnswer, TextIsOneCharacterPerByteUnlessACharsetIsNamed) {
  FakeRegister fake;
  fake.setAnswer("/plain", FakeAnswer{.headers = {{"Content-Type", "application/json"}},
                                      .body = "\xC3\xA9\xFF"});
  fake.setAnswer("/utf8", FakeAnswer{.headers = {{"Content-Type", "text/plain; charset=\"UTF-8\""}},
                                     .body = "\xC3\xA9"});
  fake.setAnswer("/unknown", FakeAnswer{.headers = {{"Content-Type", "text/plain; charset=x-none"}},
                                        .body = "\xC3\xA9"});
  EXPECT_EQ(HttpClient(clientFor(fake)).get(QStringLiteral("/plain")),
            QStringLiteral("\u00C3\u00A9\u00FF"));
  EXPECT_EQ(HttpClient(clientFor(fake)).get(QStringLiteral("/utf8")), QStringLiteral("é"));
  EXPECT_EQ(HttpClient(clientFor(fake)).get(QStringLiteral("/unknown")),
            QStringLiteral("\u00C3\u00A9"));
  EXPECT_EQ(HttpClient(clientFor(fake)).post(QStringLiteral("/plain"), "x"),
            QStringLiteral("\u00C3\u00A9\u00FF"));
}

TEST(HttpClientAnswer, BytesComeAsSentWithTheirContentEncodingKept) {
  FakeRegister fake;
  const QByteArray gzipped(
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x4b\x04\x00\x43\xbe\xb7\xe8"
      "\x01\x00\x00\x00",
      21);
  fake.setAnswer("/cgi/tbl",
                 FakeAnswer{.headers = {{"Content-Encoding", "gzip"}}, .body = gzipped});
  EXPECT_EQ(HttpClient(clientFor(fake)).getBytes(QStringLiteral("/cgi/tbl")), gzipped);
}

TEST(HttpClientAnswer, NoCookiePassesToTheNextClient) {
  FakeRegister fake;
  fake.setAnswer("/a", FakeAnswer{.headers = {{"Set-Cookie", "session=42; Path=/"}}});
  fake.setAnswer("/b", FakeAnswer::ok({}));
  HttpClient(clientFor(fake)).get(QStringLiteral("/a"));
  HttpClient(clientFor(fake)).get(QStringLiteral("/b"));
  EXPECT_EQ(fake.requests().value(1).header("Cookie"), std::nullopt);
}

struct StatusCase {
  const char* name;
  FakeAnswer answer;
  std::string statusLine;
  friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
};

class HttpClientStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(HttpClientStatusTest, AStatusOutside200To299FailsWithItsStatusLine) {
  FakeRegister fake;
  fake.setAnswer("/cgi/state", GetParam().answer);
  fake.setAnswer("/elsewhere", FakeAnswer::ok("{}"));
  HttpClient client(clientFor(fake));
  const std::string message = messageOf([&] { client.get(QStringLiteral("/cgi/state")); });
  EXPECT_EQ(message, GetParam().statusLine);
  EXPECT_EQ(client.statusLine().toStdString(), GetParam().statusLine);
  EXPECT_EQ(fake.requests().size(), 1);  // a redirect is not followed
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, HttpClientStatusTest,
    ::testing::Values(StatusCase{"NotFound", FakeAnswer{.status = 404}, "HTTP/1.1 404 Not Found"},
                      StatusCase{"ServerError", FakeAnswer{.status = 500, .body = "{}"},
                                 "HTTP/1.1 500 Internal Server Error"},
                      StatusCase{"Redirect", FakeAnswer::redirect("/elsewhere"),
                                 "HTTP/1.1 302 Found"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClientStatus, AnyStatusFrom200To299Succeeds) {
  FakeRegister fake;
  fake.setAnswer("/a", FakeAnswer{.status = 204});
  fake.setAnswer("/b", FakeAnswer{.status = 299, .reason = "Fine", .body = "x"});
  EXPECT_EQ(HttpClient(clientFor(fake)).get(QStringLiteral("/a")), QString());
  HttpClient client(clientFor(fake));
  EXPECT_EQ(client.get(QStringLiteral("/b")), QStringLiteral("x"));
  EXPECT_EQ(client.statusLine(), QStringLiteral("HTTP/1.1 299 Fine"));
}

TEST(HttpClientFailure, NoListenerOrNoAddressFailsWithoutAStatusLine) {
  for (const QString& ip : {QStringLiteral("127.0.0.1:%1").arg(test::closedPort()), QString(),
                            QStringLiteral("10.0.0.1\r\nX-Injected: 1")}) {
    ClientSettings settings;
    settings.ip = ip;
    settings.connectTimeoutMs = 500;
    HttpClient client(settings);
    EXPECT_THAT(messageOf([&] { client.get(QStringLiteral("/cgi/status")); }),
                HasSubstr("No connection"))
        << ip.toStdString();
    EXPECT_EQ(client.statusLine(), QString());
  }
}

TEST(HttpClientFailure, NoAnswerWithinTheReadTimeOutFails) {
  FakeRegister fake;
  fake.setAnswer("/slow", FakeAnswer{.body = "{}", .delayMs = 5000});
  ClientSettings settings = clientFor(fake);
  settings.readTimeoutMs = 150;
  HttpClient client(settings);
  QElapsedTimer timer;
  timer.start();
  EXPECT_THAT(messageOf([&] { client.get(QStringLiteral("/slow")); }), HasSubstr("Read timed out"));
  EXPECT_LT(timer.elapsed(), 3000);
  EXPECT_EQ(client.statusLine(), QString());
}

TEST(HttpClientFailure, TheReadTimeOutCountsFromTheLastDataReceived) {
  FakeRegister fake;
  // The answer stops for longer than the time-out after its first bytes: it fails.
  fake.setAnswer("/stalls", FakeAnswer{.body = "[1,2,3,4]", .stallAfter = 3, .stallMs = 5000});
  // A shorter stop is only a wait between data.
  fake.setAnswer("/pauses", FakeAnswer{.body = "[1,2,3,4]", .stallAfter = 3, .stallMs = 200});
  ClientSettings settings = clientFor(fake);
  settings.readTimeoutMs = 600;
  HttpClient stalls(settings);
  EXPECT_THAT(messageOf([&] { stalls.get(QStringLiteral("/stalls")); }),
              HasSubstr("Read timed out"));
  EXPECT_EQ(stalls.statusLine(), QStringLiteral("HTTP/1.1 200 OK"));
  EXPECT_EQ(HttpClient(settings).get(QStringLiteral("/pauses")), QStringLiteral("[1,2,3,4]"));
}

TEST(HttpClientFailure, AConnectionBrokenMidBodyFails) {
  FakeRegister fake;
  fake.setAnswer("/cgi/ejourn?Z=5", FakeAnswer{.body = "{\"Z\":5,\"ejourn\":[]}", .dropAfter = 4});
  HttpClient client(clientFor(fake));
  EXPECT_THAT(messageOf([&] { client.get(QStringLiteral("/cgi/ejourn?Z=5")); }),
              HasSubstr("broken"));
}

}  // namespace
}  // namespace tw::link

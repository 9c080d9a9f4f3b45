#include "link/check.h"

#include <gtest/gtest.h>

#include "tests/fake/fake_register.h"
#include "tests/fake/recording_host.h"

namespace tw::link {
namespace {

using test::FakeAnswer;
using test::FakeRegister;
using test::RecordingHost;

// The top panel's labels on their design captions; every change also goes into the host's
// event list, so the order against log lines and requests shows.
struct Labels : CheckLabels {
  explicit Labels(RecordingHost& h) : host(h) {}
  void setLabel1(const QString& model) override {
    label1 = model;
    host.events.append(QStringLiteral("Label1: ") + model);
  }
  void setLabel3(const QString& serial) override {
    label3 = serial;
    host.events.append(QStringLiteral("Label3: ") + serial);
  }
  void setLabelStat(const QString& message) override {
    labelStat = message;
    host.events.append(QStringLiteral("LabelStat: ") + message);
  }
  RecordingHost& host;
  QString label1 = QStringLiteral("Марка");
  QString label3 = QStringLiteral("RRO");
  QString labelStat = QStringLiteral("earlier message");
};

class RegisterCheckTest : public ::testing::Test {
 protected:
  RegisterCheckTest() {
    host.ip = fake.address();
    host.password = QStringLiteral("1234");
    session.setTimeouts(2000, 2000);
    session.setConnectedSerial(QStringLiteral("EARLIER"));
    fake.setAnswer("/cgi/status", FakeAnswer::ok("{\"dev_state\":0}"));
  }
  void check() { подключитьClick(session, labels); }
  QStringList setUpLines() const {
    return {QStringLiteral("log: проверка связи с рро"),
            QStringLiteral("log: http://%1___%1").arg(fake.address())};
  }

  FakeRegister fake;
  RecordingHost host;
  LinkSession session{host};
  Labels labels{host};
};

struct StateCase {
  const char* name;
  QByteArray state;  // the register's bytes
  QString label1;
  QString label3;
  QString labelStat;
  QString connectedSerial;
  friend void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }
};

class RegisterCheckStateTest : public RegisterCheckTest,
                               public ::testing::WithParamInterface<StateCase> {};

TEST_P(RegisterCheckStateTest, ReadsModelSerialAndMessageByThePatterns) {
  fake.setAnswer("/cgi/state", FakeAnswer::ok(GetParam().state));
  check();
  EXPECT_EQ(labels.label1, GetParam().label1);
  EXPECT_EQ(labels.label3, GetParam().label3);
  EXPECT_EQ(labels.labelStat, GetParam().labelStat);
  EXPECT_EQ(session.ConnectedSerial(), GetParam().connectedSerial);
  EXPECT_TRUE(host.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RegisterCheckStateTest,
    ::testing::Values(
        StateCase{"ModelAndSerial",
                  "{\"model\":\"MG-N707TS\",\"serial\":\"ПН4001234\",\"time\":1500000000}",
                  QStringLiteral("MG-N707TS"), QStringLiteral("ПН4001234"), QString(),
                  QStringLiteral("ПН4001234")},
        StateCase{"TwoMessagesTheSecondStays",
                  "[{\"e\":\"Зміна відкрита\"},{\"model\":\"M\",\"serial\":\"S\",\"x\":1},"
                  "{\"e\":\"Паперу немає\"}]",
                  QStringLiteral("M"), QStringLiteral("S"),
                  QStringLiteral("  сообщение Паперу немає"), QStringLiteral("S")},
        StateCase{"SerialAsTheLastMemberIsNotASerial", "{\"model\":\"M\",\"serial\":\"S1\"}",
                  QStringLiteral("M"), QStringLiteral("RRO"), QString(), QStringLiteral("EARLIER")},
        StateCase{"SerialRunsOnToALaterQuoteAndComma", "{\"serial\":\"S1\"}\n{\"a\":\"b\",\"c\":1}",
                  QStringLiteral("Марка"), QStringLiteral("S1\"}\n{\"a\":\"b"), QString(),
                  QStringLiteral("S1\"}\n{\"a\":\"b")},
        StateCase{"MessageWithMoreMembersRunsOnToAQuoteAndBrace",
                  "{\"e\":\"err\",\"code\":5},{\"x\":\"y\"}", QStringLiteral("Марка"),
                  QStringLiteral("RRO"), QStringLiteral("  сообщение err\",\"code\":5},{\"x\":\"y"),
                  QStringLiteral("EARLIER")},
        StateCase{"EscapedQuoteEndsTheModel", "{\"model\":\"A\\\"B\",\"serial\":\"7\",}",
                  QStringLiteral("A\\"), QStringLiteral("7"), QString(), QStringLiteral("7")},
        StateCase{"EmptyModel", "{\"model\":\"\",\"serial\":\"7\",}", QString(),
                  QStringLiteral("7"), QString(), QStringLiteral("7")},
        StateCase{"NothingFound", "{}", QStringLiteral("Марка"), QStringLiteral("RRO"), QString(),
                  QStringLiteral("EARLIER")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegisterCheckTest, AFullRunLogsAndShowsInOrder) {
  fake.setAnswer("/cgi/state", FakeAnswer::ok("{\"model\":\"Екселліо\",\"serial\":\"AB1\",}"));
  check();
  QStringList expected = {QStringLiteral("gridEditingOff"), QStringLiteral("Label3: RRO"),
                          QStringLiteral("processEvents")};
  expected += setUpLines();
  expected +=
      {QStringLiteral("log: Get запрос /cgi/status "), QStringLiteral("log: {\"dev_state\":0}")};
  expected += setUpLines();
  expected += {QStringLiteral("log: Get запрос /cgi/state "),
               QStringLiteral("log: {\"model\":\"Екселліо\",\"serial\":\"AB1\",}"),
               QStringLiteral("LabelStat: "), QStringLiteral("Label1: Екселліо"),
               QStringLiteral("Label3: AB1")};
  EXPECT_EQ(host.events, expected);
  EXPECT_EQ(fake.requests().size(), 2);
  EXPECT_EQ(session.client(), nullptr);  // released
}

TEST_F(RegisterCheckTest, AnEmptyStatusAnswerEndsTheCheckSilently) {
  fake.setAnswer("/cgi/status", FakeAnswer::ok({}));
  fake.setAnswer("/cgi/state", FakeAnswer::ok("{\"model\":\"M\",\"serial\":\"S\",}"));
  check();
  QStringList expected = {QStringLiteral("gridEditingOff"), QStringLiteral("Label3: RRO"),
                          QStringLiteral("processEvents")};
  expected += setUpLines();
  expected += {QStringLiteral("log: Get запрос /cgi/status "), QStringLiteral("log: ")};
  EXPECT_EQ(host.events, expected);
  EXPECT_EQ(fake.requests().size(), 1);
  EXPECT_EQ(labels.labelStat, QStringLiteral("earlier message"));
  EXPECT_EQ(session.ConnectedSerial(), QStringLiteral("EARLIER"));
}

TEST_F(RegisterCheckTest, AFailedRequestGivesTheConnectionFailureReport) {
  struct Case {
    const char* name;
    FakeAnswer status;
    FakeAnswer state;
    int requests;
  };
  const QList<Case> cases = {
      {"status fails", FakeAnswer{.status = 404}, FakeAnswer::ok("{}"), 1},
      {"state fails", FakeAnswer::ok("{}"), FakeAnswer{.status = 500}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.clearRequests();
    host.events.clear();
    labels.label1 = QStringLiteral("A's model");
    labels.labelStat = QStringLiteral("earlier message");
    fake.setAnswer("/cgi/status", c.status);
    fake.setAnswer("/cgi/state", c.state);
    check();
    EXPECT_EQ(fake.requests().size(), c.requests);
    EXPECT_EQ(
        host.events.mid(host.events.size() - 2),
        (QStringList{QStringLiteral("log: Нет связи с РРО"),
                     QStringLiteral("message: Ошибка: Нет связи с РРО. Проверте настройки")}));
    EXPECT_EQ(labels.label3, QStringLiteral("RRO"));
    EXPECT_EQ(labels.label1, QStringLiteral("A's model"));
    EXPECT_EQ(labels.labelStat, QStringLiteral("earlier message"));
    EXPECT_EQ(session.ConnectedSerial(), QStringLiteral("EARLIER"));
    EXPECT_EQ(session.client(), nullptr);
  }
}

TEST_F(RegisterCheckTest, ACheckOfAnotherRegisterThatFailsKeepsTheEarlierSerial) {
  fake.setAnswer("/cgi/state", FakeAnswer::ok("{\"model\":\"A-model\",\"serial\":\"A1\",}"));
  check();
  host.ip = QStringLiteral("127.0.0.1:%1").arg(test::closedPort());
  check();
  EXPECT_EQ(labels.label3, QStringLiteral("RRO"));
  EXPECT_EQ(labels.label1, QStringLiteral("A-model"));
  EXPECT_EQ(session.ConnectedSerial(), QStringLiteral("A1"));
  EXPECT_EQ(host.messages.size(), 1);
  EXPECT_EQ(host.gridEditingOffCalls, 2);
}

TEST_F(RegisterCheckTest, TheAnswersAreDecodedFromUtf8AndTheRequestsAuthenticate) {
  test::FakeDigest digest;
  digest.password = "1234";
  fake.setDigest(digest);
  fake.setAnswer(
      "/cgi/state",
      FakeAnswer::ok(QStringLiteral("{\"model\":\"Гера’\",\"serial\":\"№1\",}").toUtf8()));
  check();
  EXPECT_EQ(labels.label1, QStringLiteral("Гера’"));
  EXPECT_EQ(labels.label3, QStringLiteral("№1"));
  EXPECT_EQ(fake.requests().size(), 4);
  EXPECT_TRUE(host.pauses.isEmpty());
}

}  // namespace
}  // namespace tw::link

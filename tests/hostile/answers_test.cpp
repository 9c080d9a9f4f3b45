// A faulty register, or anyone between it and the program, controls every answer: each of these
// answers ends in the operation's usual failure, quickly and within bounded memory.
#include <gtest/gtest.h>

#include "codetable/codegridmodel.h"
#include "link/check.h"
#include "link/ejourn.h"
#include "link/fiscal_days.h"
#include "link/header.h"
#include "link/json_value.h"
#include "link/plu_answers.h"
#include "link/plu_parse.h"
#include "link/plu_write.h"
#include "link/table_description.h"
#include "link/transport.h"
#include "tests/fake/fake_register.h"
#include "tests/fake/recording_host.h"
#include "tests/journal/journal_support.h"

namespace tw::test {
namespace {

QByteArray nested(int depth) {
  return QByteArray(depth, '[') + QByteArray(depth, ']');
}

TEST(HostileAnswer, ACodeTableNestedTooDeepPlacesNothing) {
  int steps = 0;
  std::atomic_bool stopped = false;
  link::ParsePluJson(
      QString::fromLatin1(nested(100000)), [&](link::PluHandOver&&) { ++steps; }, stopped);
  EXPECT_EQ(steps, 0);
  // A real answer's nesting is still read.
  link::ParsePluJson(
      QStringLiteral("[[[[[]]]]]"), [&](link::PluHandOver&&) { ++steps; }, stopped);
  EXPECT_EQ(steps, 1);
}

TEST(HostileAnswer, JournalAndFiscalDaysNestedTooDeepStoreNothing) {
  StoreFixture s("INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', '1');");
  const QString deep = QString::fromLatin1(nested(300000));
  const QString deepInside = QStringLiteral(R"({"Z":3,"ejourn":[{"DI":1,"datetime":0,"F":)") +
                             deep + QStringLiteral("}]}");
  struct Case {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"journal",
       [&] {
         link::ParseEjournJson(deep, 0, {s.form.con_tb, s.form.qry_ch, s.form.qry_pr, "TK1"},
                               s.host);
       }},
      {"journal entry",
       [&] {
         link::ParseEjournJson(deepInside, 0, {s.form.con_tb, s.form.qry_ch, s.form.qry_pr, "TK1"},
                               s.host);
       }},
      {"fiscal days", [&] { link::ParseComplJson_Z(deep, 0, s.form.qry_z, "TK1", s.host); }},
      {"fiscal-day record",
       [&] {
         link::ParseComplJson_Z(QStringLiteral("[") + deep + QStringLiteral("]"), 0, s.form.qry_z,
                                "TK1", s.host);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.run();
      ADD_FAILURE() << "stored";
    } catch (const link::AnswerError& e) {
      EXPECT_TRUE(e.text().contains(QLatin1String("nested deeper"))) << e.text().toStdString();
    }
  }
  EXPECT_EQ(link::lastClosedDay(deep), 0);
  EXPECT_EQ(rowsOf(s.db, "SELECT count(*) FROM tb_ch"), QStringList{"0"});
  EXPECT_EQ(rowsOf(s.db, "SELECT count(*) FROM tb_pr"), QStringList{"0"});
  EXPECT_EQ(rowsOf(s.db, "SELECT count(*) FROM tb_z"), QStringList{"0"});
  EXPECT_EQ(s.form.qry_ch.state(), store::Query::State::Browse);
  EXPECT_EQ(s.form.qry_z.state(), store::Query::State::Browse);
}

TEST(HostileAnswer, AJsonValueAtTheDepthLimitIsReadAndOneBeyondIsRefused) {
  EXPECT_NO_THROW(link::parseJson(QString::fromLatin1(nested(link::kJsonMaxDepth))));
  EXPECT_THROW(link::parseJson(QString::fromLatin1(nested(link::kJsonMaxDepth + 1))),
               link::AnswerError);
}

// A window with a register on loopback for the operations below.
class HostileRegister : public ::testing::Test {
 protected:
  HostileRegister() {
    host.ip = fake.address();
    host.password = QStringLiteral("pw");
    session.setTimeouts(2000, 2000);
  }
  QStringList lastEvents(int n) const { return host.events.mid(host.events.size() - n); }
  QList<ReceivedRequest> requestsOf(const QByteArray& method) const {
    QList<ReceivedRequest> found;
    for (const ReceivedRequest& r : fake.requests())
      if (r.method == method) found.append(r);
    return found;
  }

  FakeRegister fake;
  RecordingHost host;
  link::LinkSession session{host};
};

TEST_F(HostileRegister, AChallengeOfStrayCharactersFailsTheRequest) {
  fake.setAnswer("/cgi/tbl/Hdr",
                 FakeAnswer{.status = 401,
                            .headers = {{"WWW-Authenticate",
                                         "Digest realm=\"r\", " + QByteArray(90000, '(')}}});
  EXPECT_THROW(link::readHeaderText(session), link::RequestError);
  EXPECT_EQ(fake.requests().size(), 4);  // answered from its realm, then refused as usual
}

TEST_F(HostileRegister, AChallengeHoldingAControlCharacterIsNeverAnswered) {
  struct Case {
    const char* name;
    QByteArray challenge;
  } cases[] = {
      {"carriage return in the realm", "Digest realm=\"r\rX-Injected: 1\", nonce=\"n\""},
      {"bell in the nonce", "Digest realm=\"r\", nonce=\"n\a\""},
      {"tab in the opaque", "Digest realm=\"r\", nonce=\"n\", opaque=\"o\tp\""},
      {"escape between the parameters", "Digest realm=\"r\", \x1b nonce=\"n\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.clearRequests();
    fake.setAnswer("/cgi/tbl/Hdr",
                   FakeAnswer{.status = 401, .headers = {{"WWW-Authenticate", c.challenge}}});
    try {
      link::readHeaderText(session);
      ADD_FAILURE() << "answered";
    } catch (const link::RequestError& e) {
      EXPECT_TRUE(e.text().contains(QLatin1String("control characters"))) << e.text().toStdString();
    }
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_FALSE(fake.requests()[0].header("Authorization"));
  }
}

struct Labels : link::CheckLabels {
  void setLabel1(const QString& model) override { label1 = model; }
  void setLabel3(const QString& serial) override { label3 = serial; }
  void setLabelStat(const QString& message) override { labelStat = message; }
  QString label1 = QStringLiteral("Марка"), label3, labelStat = QStringLiteral("earlier");
};

// Answers in which every search position would scan on to the end: each search takes one pass.
TEST_F(HostileRegister, AnswersThatWouldMakeThePatternsScanAgainAndAgainFindNothing) {
  fake.setAnswer("/cgi/tbl/Hdr", FakeAnswer::ok(QByteArray("{\"id\":").repeated(50000)));
  EXPECT_EQ(link::readHeaderText(session), QString());

  fake.setAnswer("/cgi/status", FakeAnswer::ok("{}"));
  fake.setAnswer("/cgi/state", FakeAnswer::ok(QByteArray("{\"e\":\"x").repeated(20000)));
  Labels labels;
  link::подключитьClick(session, labels);
  EXPECT_EQ(labels.labelStat, QString());
  EXPECT_EQ(labels.label1, QStringLiteral("Марка"));
  EXPECT_EQ(labels.label3, QStringLiteral("RRO"));

  EXPECT_EQ(link::pluWriteErrorLines(
                QString::fromLatin1(QByteArray("{\"Code\":\"err\":{").repeated(20000))),
            QString());
  EXPECT_TRUE(
      link::RegisterCodes(QString::fromLatin1(QByteArray("\"Code\":").repeated(50000))).isEmpty());
}

// The register's table description as it sends it: zlib format (qCompress adds a length first).
QByteArray zlibOf(const QByteArray& text) {
  return qCompress(text).mid(4);
}

class HostileWrite : public HostileRegister {
 protected:
  HostileWrite() {
    grid.setGridRowCount(100);
    fake.setAnswer("/cgi/tbl/PLU", FakeAnswer::ok("[]"));
    fake.setAnswer("/cgi/tbl", FakeAnswer::ok(zlibOf("{\"PLU\":[\"Code\",\"BarCode\"]}")));
    fake.setResponder([](const ReceivedRequest& r) -> std::optional<FakeAnswer> {
      if (r.method == "POST") return FakeAnswer::ok("[]");
      return std::nullopt;
    });
  }
  void setRow(int row, const QStringList& cells) {
    for (int col = 0; col < cells.size(); ++col) grid.setCell(col, row, cells[col]);
  }
  void write() {
    link::ЗаписатьClick(session, grid, [](const QString&) {});
  }
  CodeGridModel grid;
};

TEST_F(HostileWrite, ATableDescriptionThatInflatesPastItsBoundEndsTheWriteBeforeAnythingIsSent) {
  setRow(1, {"1", "Хліб", "1", "1", "1", "1", "1", "0"});
  const QByteArray bomb = zlibOf(QByteArray(link::kMaxInflatedBytes + 1, 'B'));
  ASSERT_LT(bomb.size(), 64 * 1024);
  EXPECT_FALSE(link::barCodePosition(bomb));
  EXPECT_EQ(link::barCodePosition(zlibOf(QByteArray(link::kMaxInflatedBytes - 7, ' ') + "BarCode")),
            link::kMaxInflatedBytes - 6);
  fake.setAnswer("/cgi/tbl", FakeAnswer::ok(bomb));
  write();
  EXPECT_EQ(lastEvents(3), (QStringList{"log: Декомпрессия", "log: Нет связи с РРО",
                                        "message: Ошибка: Нет связи с РРО. Проверте настройки"}));
  EXPECT_TRUE(requestsOf("POST").isEmpty());
}

TEST_F(HostileWrite, AnAnswerLargerThanAnyRegisterSendsIsAFailedRequest) {
  setRow(1, {"1", "Хліб", "1", "1", "1", "1", "1", "0"});
  fake.setAnswer("/cgi/tbl/PLU", FakeAnswer::ok(QByteArray(link::kMaxAnswerBytes + 1, ' ')));
  write();
  EXPECT_EQ(lastEvents(2), (QStringList{"log: Нет связи с РРО",
                                        "message: Ошибка: Нет связи с РРО. Проверте настройки"}));
  EXPECT_EQ(requestsOf("GET").size(), 1);
  EXPECT_TRUE(requestsOf("POST").isEmpty());
}

TEST_F(HostileWrite, ACodePastTheRangeOfANumberIsSkippedNotSent) {
  setRow(1, {"02345671e30834567890200", "Хліб", "1", "1", "1", "1", "1", "0"});
  setRow(2, {"7", "Сіль", "1e309", "1", "1", "1", "1", "0"});
  setRow(3, {"8", "Цукор", "1,5", "1", "1", "1", "1e-400", "0", "00"});
  write();
  ASSERT_EQ(requestsOf("POST").size(), 1);
  EXPECT_EQ(requestsOf("POST")[0].body,
            QStringLiteral(R"([{"Code":8,"Name":"Цукор","Price":1.5,"Dep":1,"Grp":1,"Tax":1,)"
                           R"("Qty":1e-400,"Flg":0,"BarCode":00}])")
                .toUtf8());
  ASSERT_EQ(host.messages.size(), 1);
  EXPECT_EQ(host.messages[0].first, QStringLiteral("Записано по № 8 ,Пропущено №1, 2, \r\n"));
}

}  // namespace
}  // namespace tw::test

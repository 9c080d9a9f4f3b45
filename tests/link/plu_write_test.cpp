#include "link/plu_write.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "codetable/codegridmodel.h"
#include "tests/fake/fake_register.h"
#include "tests/fake/recording_host.h"

namespace tw::link {
namespace {

using test::FakeAnswer;
using test::FakeRegister;
using test::ReceivedRequest;
using test::RecordingHost;

// The register's table description as it sends it: zlib format (qCompress adds a length first).
QByteArray description(const QByteArray& text) {
  return qCompress(text).mid(4);
}

const QByteArray kWithBarCode = description("{\"PLU\":[\"Code\",\"Name\",\"BarCode\"]}");
const QByteArray kWithoutBarCode = description("{\"PLU\":[\"Code\",\"Name\",\"Price\"]}");

class PluWriteTest : public ::testing::Test {
 protected:
  PluWriteTest() {
    host.ip = fake.address();
    host.password = QStringLiteral("pw");
    session.setTimeouts(2000, 2000);
    grid.setGridRowCount(15000);
    fake.setResponder([this](const ReceivedRequest& r) -> std::optional<FakeAnswer> {
      if (r.method == "GET" && r.target == "/cgi/tbl/PLU") return pluAnswer;
      if (r.method == "GET" && r.target == "/cgi/tbl") return FakeAnswer::ok(tableDescription);
      if (r.method == "POST" && r.target == "/cgi/tbl/PLU") return postAnswer(++postCount, r);
      return std::nullopt;
    });
  }

  void write() {
    ЗаписатьClick(session, grid, [this](const QString& text) {
      host.events.append(QStringLiteral("Label2: ") + text);
    });
  }
  void setRow(int row, const QStringList& cells) {
    for (int col = 0; col < cells.size(); ++col) grid.setCell(col, row, cells[col]);
  }
  // The POSTs the register took (with Digest on, the first attempt without credentials is refused
  // before it is looked at).
  QList<ReceivedRequest> posts() const {
    QList<ReceivedRequest> result;
    for (const ReceivedRequest& r : fake.requests()) {
      if (r.method == "POST" && (r.authorized || !digestOn)) result.append(r);
    }
    return result;
  }
  // The events without the set-up lines of each client.
  QStringList steps() const {
    QStringList result;
    for (const QString& e : host.events) {
      if (e != QStringLiteral("log: проверка связи с рро") &&
          !e.endsWith(QStringLiteral("___") + fake.address()))
        result.append(e);
    }
    return result;
  }
  void useDigest() {
    test::FakeDigest digest;
    digest.password = "pw";
    fake.setDigest(digest);
    digestOn = true;
  }

  FakeRegister fake;
  RecordingHost host;
  LinkSession session{host};
  CodeGridModel grid;
  bool digestOn = false;
  FakeAnswer pluAnswer = FakeAnswer::ok("[]");
  QByteArray tableDescription = kWithBarCode;
  int postCount = 0;
  std::function<FakeAnswer(int number, const ReceivedRequest&)> postAnswer =
      [](int, const ReceivedRequest&) { return FakeAnswer::ok("[]"); };
};

TEST_F(PluWriteTest, AnEmptyTableReadsBothAndSendsNothing) {
  grid.setCell(0, 2, QStringLiteral("5"));  // after the gap: not part of the table
  tableDescription = kWithoutBarCode;
  write();
  EXPECT_EQ(steps(), (QStringList{
                         "Label2: 0",
                         "log: запись кодов РРО",
                         "log: чтение кодов из РРО",
                         "log: Get запрос /cgi/tbl/PLU",
                         "log: \"",
                         "log: Get запрос /cgi/tbl",
                         "log: Декомпрессия",
                         "log: BarCode = 0",
                         "log:     РРО   ",
                         "message: РРО «ТІЛВАЙЗ»: Записано по № 0 ,Пропущено №\r\n",
                         "log: Записано по № 0 ,Пропущено №\r\n",
                     }));
  EXPECT_EQ(fake.requests().size(), 2);
  EXPECT_TRUE(posts().isEmpty());
  // Three clients were set up, the last one kept for the next operation.
  EXPECT_EQ(host.logEntries.count(QStringLiteral("проверка связи с рро")), 3);
  EXPECT_EQ(host.events.last(), QStringLiteral("log: http://%1___%1").arg(fake.address()));
  EXPECT_NE(session.client(), nullptr);
}

TEST_F(PluWriteTest, TwoHundredFiftyRowsGoInThreeBatches) {
  useDigest();
  for (int row = 1; row <= 250; ++row) {
    // The first batch has no names at all: it is listed and sends nothing.
    setRow(row, {QString::number(row), row <= 100 ? QString() : QStringLiteral("Товар %1").arg(row),
                 "1", "1", "1", "1", "1", "0"});
  }
  write();

  QStringList batchSteps;
  for (const QString& e : host.events) {
    if (e == "processEvents" || e.startsWith("Label2: ") || e.startsWith("log: загрузка "))
      batchSteps.append(e);
  }
  EXPECT_EQ(batchSteps, (QStringList{"Label2: 0", "processEvents", "Label2: 100", "processEvents",
                                     "Label2: 200", "log: загрузка 200", "processEvents",
                                     "Label2: 250", "log: загрузка 250"}));
  const QList<ReceivedRequest> sent = posts();
  ASSERT_EQ(sent.size(), 2);
  QList<qsizetype> items;
  for (const ReceivedRequest& r : sent) {
    QJsonParseError error;
    const QJsonDocument body = QJsonDocument::fromJson(r.body, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.body.left(200).toStdString();
    items.append(body.array().size());
    EXPECT_EQ(r.digest().value("username"), "1");
  }
  EXPECT_EQ(items, (QList<qsizetype>{100, 50}));
  QString skipped = QStringLiteral("Пропущено №");
  for (int row = 1; row <= 100; ++row) skipped += QString::number(row) + QStringLiteral(", ");
  ASSERT_FALSE(host.messages.isEmpty());
  EXPECT_EQ(host.messages.last().first,
            QStringLiteral("Записано по № 250 ,") + skipped + QStringLiteral("\r\n"));
  // The callback's wait, once before each POST's authorized attempt.
  EXPECT_EQ(host.pauses, (QList<int>{1000, 1000}));
  EXPECT_EQ(host.logEntries.count(QStringLiteral("Аутентификация Digest")), 2);
}

struct BarCodeCase {
  const char* name;
  QByteArray description;
  QString barCodeLog;
  QByteArray newItems;
  QByteArray existingItems;
  QString summary;
  friend void PrintTo(const BarCodeCase& c, std::ostream* os) { *os << c.name; }
};

class PluWriteRowsTest : public PluWriteTest, public ::testing::WithParamInterface<BarCodeCase> {};

TEST_P(PluWriteRowsTest, RowsBecomeItemsInTheirArrayOrAreListedAsSkipped) {
  tableDescription = GetParam().description;
  pluAnswer = FakeAnswer::ok(
      "[{\"Code\":100,\"Name\":\"a\"},{\"Code\":105,\"Name\":\"b\"},{\"Code\":11,\"Name\":\"c\"}]");
  const QList<QStringList> rows = {
      {"100", "Молоко", "12,50", "1", "2", "3", "1,5", "0", "4820000000017"},
      {"100 ", "Хліб", "5", "1", "1", "1", "1", "0", "0"},  // a blank makes it another code
      {"1.5", "a\\b\"c", "1", "1", "1", "1", "1", "0", "00"},
      {"7", "", "1", "1", "1", "1", "1", "0", ""},  // no name
      {"8", "x\ny\t\x01", "1", "1", "1", "1", "1", "0", ""},
      {"9", "Сир", "1", "1,5", "1", "1", "1", "0", ""},  // the comma rule is not the department's
      {"10", "Вода", "1,\"Name\":\"x\"", "1", "1", "1", "1", "0", ""},
      {"5", "Дубль", "1", "1", "1", "1", "1", "0", ""},
      {"5", "Дубль", "1", "1", "1", "1", "1", "0", ""},
      {"11", "Кава", "1", "1", "1", "1", "1", "0", "1,2"},  // checked only where it is sent
  };
  for (int i = 0; i < rows.size(); ++i) setRow(i + 1, rows[i]);
  write();

  EXPECT_TRUE(host.logEntries.contains(QStringLiteral("\"100\",\"105\",\"11\",\"")));
  EXPECT_TRUE(host.logEntries.contains(GetParam().barCodeLog));
  const QList<ReceivedRequest> sent = posts();
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].body, GetParam().newItems);
  EXPECT_EQ(sent[1].body, GetParam().existingItems);
  EXPECT_FALSE(sent[0].header("X-HTTP-Method-Override"));
  EXPECT_TRUE(sent[1].headerLines.contains("X-HTTP-Method-Override:  PATCH"));
  for (const ReceivedRequest& r : sent) {
    EXPECT_EQ(r.version, "HTTP/1.0");
    EXPECT_EQ(r.target, "/cgi/tbl/PLU");
    EXPECT_FALSE(r.header("Content-Type"));
    EXPECT_EQ(r.header("Content-Length"), QByteArray::number(r.body.size()));
  }
  ASSERT_FALSE(host.messages.isEmpty());
  EXPECT_EQ(host.messages.last().first, GetParam().summary);
}

const QByteArray kNewItems =
    "[{\"Code\":100 ,\"Name\":\"Хліб\",\"Price\":5,\"Dep\":1,\"Grp\":1,\"Tax\":1,\"Qty\":1,"
    "\"Flg\":0},"
    "{\"Code\":1.5,\"Name\":\"a/b\\\"c\",\"Price\":1,\"Dep\":1,\"Grp\":1,\"Tax\":1,\"Qty\":1,"
    "\"Flg\":0BARCODE},"
    "{\"Code\":8,\"Name\":\"x\\ny\\t\\u0001\",\"Price\":1,\"Dep\":1,\"Grp\":1,\"Tax\":1,\"Qty\":1,"
    "\"Flg\":0},"
    "{\"Code\":5,\"Name\":\"Дубль\",\"Price\":1,\"Dep\":1,\"Grp\":1,\"Tax\":1,\"Qty\":1,\"Flg\":0},"
    "{\"Code\":5,\"Name\":\"Дубль\",\"Price\":1,\"Dep\":1,\"Grp\":1,\"Tax\":1,\"Qty\":1,\"Flg\":0}"
    "]";
const QByteArray kMilk =
    "{\"Code\":100,\"Name\":\"Молоко\",\"Price\":12.50,\"Dep\":1,\"Grp\":2,\"Tax\":3,\"Qty\":1.5,"
    "\"Flg\":0";

QByteArray withBarCode(QByteArray items, const QByteArray& member) {
  return items.replace("BARCODE", member);
}

INSTANTIATE_TEST_SUITE_P(
    BarCode, PluWriteRowsTest,
    ::testing::Values(BarCodeCase{"On", kWithBarCode, QStringLiteral("BarCode = 24"),
                                  withBarCode(kNewItems, ",\"BarCode\":00"),
                                  "[" + kMilk + ",\"BarCode\":4820000000017}]",
                                  QStringLiteral("Записано по № 5 ,Пропущено №4, 6, 7, 10, \r\n")},
                      BarCodeCase{
                          "Off", kWithoutBarCode, QStringLiteral("BarCode = 0"),
                          withBarCode(kNewItems, ""),
                          "[" + kMilk +
                              "},{\"Code\":11,\"Name\":\"Кава\",\"Price\":1,\"Dep\":1,\"Grp\":1,"
                              "\"Tax\":1,\"Qty\":1,\"Flg\":0}]",
                          QStringLiteral("Записано по № 11 ,Пропущено №4, 6, 7, \r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluWriteTest, AFailedPostIsRepeatedOnceAfterASecond) {
  struct Case {
    const char* name;
    int status;
    QStringList failureLines;
  };
  const QList<Case> cases = {
      {"server error", 500, {"log: ответHTTP/1.1 500 Internal Server Error"}},
      {"unauthorized", 401, {"log: ответHTTP/1.1 401 Unauthorized", "log: 401"}},
  };
  setRow(1, {"1", "Хліб", "1", "1", "1", "1", "1", "0"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.events.clear();
    host.messages.clear();
    fake.clearRequests();
    postCount = 0;
    postAnswer = [&](int number, const ReceivedRequest&) {
      // The repeat's errors do not reach the summary.
      return number == 1 ? FakeAnswer{.status = c.status}
                         : FakeAnswer::ok("[{\"Code\":1,\"err\":{\"e\":\"x\",\"f\":\"late\"}}]");
    };
    write();
    const QStringList all = steps();
    const qsizetype from = all.indexOf(
        QStringLiteral("log:  N [") +
        QString::fromUtf8(
            "{\"Code\":1,\"Name\":\"Хліб\",\"Price\":1,\"Dep\":1,\"Grp\":1,\"Tax\":1,\"Qty\":1,"
            "\"Flg\":0}]"));
    ASSERT_GE(from, 0);
    QStringList expected = c.failureLines;
    expected += {"pause: 1000", "log: повторHTTP/1.1 200 OK", "log:     РРО   ",
                 "message: РРО «ТІЛВАЙЗ»: Записано по № 1 ,Пропущено №\r\n",
                 "log: Записано по № 1 ,Пропущено №\r\n"};
    EXPECT_EQ(all.mid(from + 1), expected);
    EXPECT_EQ(posts().size(), 2);
  }
}

TEST_F(PluWriteTest, ARepeatThatFailsTooEndsTheWriteAfterTheNewCodesWereSent) {
  pluAnswer = FakeAnswer::ok("[{\"Code\":2,\"Name\":\"b\"}]");
  for (int row = 1; row <= 150; ++row)
    setRow(row, {QString::number(row), "Товар", "1", "1", "1", "1", "1", "0"});
  postAnswer = [](int, const ReceivedRequest& r) {
    return r.header("X-HTTP-Method-Override") ? FakeAnswer{.status = 500} : FakeAnswer::ok("[]");
  };
  write();

  QList<QByteArray> overrides;
  for (const ReceivedRequest& r : posts())
    overrides.append(r.header("X-HTTP-Method-Override").value_or("-"));
  EXPECT_EQ(overrides, (QList<QByteArray>{"-", "PATCH", "PATCH"}));
  EXPECT_EQ(
      steps().mid(steps().size() - 5),
      (QStringList{"log: ответHTTP/1.1 500 Internal Server Error", "pause: 1000",
                   "log: ERRROR повторHTTP/1.1 500 Internal Server Error", "log: Нет связи с РРО",
                   "message: Ошибка: Нет связи с РРО. Проверте настройки"}));
  EXPECT_EQ(host.messages.size(), 1);  // no summary
  EXPECT_FALSE(host.events.contains(QStringLiteral("Label2: 150")));
  EXPECT_EQ(session.client(), nullptr);
}

// Answers as the register sends them, with or without a leading byte-order mark.
class PluWriteAnswerTest : public PluWriteTest, public ::testing::WithParamInterface<QByteArray> {};

TEST_P(PluWriteAnswerTest, TheSummaryListsTheErrorsOfFirstAnswers) {
  const QByteArray mark = GetParam();
  pluAnswer = FakeAnswer::ok(mark + "[{\"Code\":14,\"Name\":\"b\"}]");
  setRow(1, {"12", "a", "0", "1", "1", "1", "1", "0"});
  setRow(2, {"14", "b", "0", "1", "1", "1", "1", "0"});
  postAnswer = [mark](int number, const ReceivedRequest&) {
    return number == 1 ? FakeAnswer::ok(
                             mark + "[{\"Code\":12,\"err\":{\"e\":\"bad\",\"f\":\"Bad price\"}}]")
                       : FakeAnswer::ok(
                             mark + "{\"Code\":14,\"err\":{\"x\":\"1\",\"f\":\"No \\\"Dep\\\"\"}}");
  };
  write();
  ASSERT_EQ(host.messages.size(), 1);
  EXPECT_EQ(host.messages[0].first, QStringLiteral("Записано по № 14 ,Пропущено №\r\n"
                                                   " код № 12, ошибка  Bad price\r\n"
                                                   " код № 14, ошибка  No \\\"Dep\\\"\r\n"));
  EXPECT_TRUE(host.logEntries.contains(
      QStringLiteral("    РРО   [{\"Code\":12,\"err\":{\"e\":\"bad\",\"f\":\"Bad price\"}}]"
                     "{\"Code\":14,\"err\":{\"x\":\"1\",\"f\":\"No \\\"Dep\\\"\"}}")));
}

INSTANTIATE_TEST_SUITE_P(Marks, PluWriteAnswerTest,
                         ::testing::Values(QByteArray(), QByteArray("\xEF\xBB\xBF")),
                         [](const auto& info) {
                           return std::string(info.param.isEmpty() ? "Plain" : "ByteOrderMark");
                         });

TEST_F(PluWriteTest, AFailedReadEndsTheWriteBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    FakeAnswer plu;
    QByteArray description;
    QString lastStep;  // before the report
  };
  const QList<Case> cases = {
      {"codes fail", FakeAnswer{.status = 500}, kWithBarCode, "log: Get запрос /cgi/tbl/PLU"},
      {"description not zlib", FakeAnswer::ok("[]"), "BarCode", "log: Декомпрессия"},
      {"description cut short", FakeAnswer::ok("[]"), kWithBarCode.chopped(6), "log: Декомпрессия"},
      {"description gzip", FakeAnswer::ok("[]"),
       QByteArray::fromHex("1f8b0800000000000003f34a2cf64f490500a8f5ddd707000000"),
       "log: Декомпрессия"},
  };
  setRow(1, {"1", "Хліб", "1", "1", "1", "1", "1", "0"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.events.clear();
    pluAnswer = c.plu;
    tableDescription = c.description;
    write();
    const QStringList all = steps();
    EXPECT_EQ(all.mid(all.size() - 3),
              (QStringList{c.lastStep, "log: Нет связи с РРО",
                           "message: Ошибка: Нет связи с РРО. Проверте настройки"}));
    EXPECT_TRUE(posts().isEmpty());
    EXPECT_EQ(session.client(), nullptr);
  }
}

}  // namespace
}  // namespace tw::link

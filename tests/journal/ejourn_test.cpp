#include "link/ejourn.h"

#include <gtest/gtest.h>

#include "link/decode.h"
#include "link/json_value.h"
#include "tests/journal/journal_support.h"

namespace tw::test {
namespace {

QByteArray sale(const QByteArray& code, const QByteArray& name, const QByteArray& qty,
                const QByteArray& price, const QByteArray& sum) {
  return R"({"S":{"code":)" + code + R"(,"name":")" + name + R"(","qty":)" + qty + R"(,"price":)" +
         price + R"(,"sum":)" + sum + R"(,"tax":1}})";
}

QByteArray pay(int no, const QByteArray& sum) {
  return R"({"P":{"no":)" + QByteArray::number(no) + R"(,"sum":)" + sum + "}}";
}

// An entry with a number and a time (1500000000 + 60 * minute, in Kyiv 05:40 + minute).
QByteArray entry(int di, int minute, const QByteArray& members = {}) {
  QByteArray e = R"({"L":1,"DI":)" + QByteArray::number(di) + R"(,"datetime":)" +
                 QByteArray::number(1500000000 + 60 * minute);
  if (!members.isEmpty()) e += "," + members;
  return e + "}";
}

QByteArray day(int z, const QByteArrayList& entries) {
  return R"({"Z":)" + QByteArray::number(z) + R"(,"ejourn":[)" + entries.join(',') + "]}";
}

const QString kRegister = "INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', '1');";
const char* kDocuments =
    "SELECT di_chek, type_ch, data_ch, z, sum_ch, sum_ch2, sum_ch3, sum_ch4, sum_ch5, zn FROM "
    "tb_ch "
    "ORDER BY id_ch";
const char* kLines =
    "SELECT di_chek, code_pr, di_pr, name_pr, qty_pr, price_pr, sum_pr, tax_pr, data_pr, zn "
    "FROM tb_pr ORDER BY pr";

class JournalDay : public ::testing::Test {
 protected:
  JournalDay() : s(kRegister) { useKyivTime(); }
  // The answer as the import hands it over: decoded, a byte-order mark as U+FEFF.
  void store(const QByteArray& answer, qint32 lastStored) {
    link::ParseEjournJson(link::DecodeUtf8Text(QString::fromLatin1(answer)), lastStored,
                          {s.form.con_tb, s.form.qry_ch, s.form.qry_pr, "TK1"}, s.host);
  }
  StoreFixture s;
};

struct DayCase {
  const char* name;
  qint32 lastStored;
  QByteArray answer;
  QStringList documents;
  QStringList lines;
};

void PrintTo(const DayCase& c, std::ostream* os) {
  *os << c.name;
}

class StoreJournalDay : public JournalDay, public ::testing::WithParamInterface<DayCase> {};

TEST_P(StoreJournalDay, WritesTheRowsOfTheDay) {
  const DayCase& c = GetParam();
  store(c.answer, c.lastStored);
  EXPECT_EQ(rowsOf(s.db, kDocuments), c.documents);
  EXPECT_EQ(rowsOf(s.db, kLines), c.lines);
}

const QByteArray kBread = sale("101", "Хліб", "1", "20.5", "20.5");

INSTANTIATE_TEST_SUITE_P(
    Answers, StoreJournalDay,
    ::testing::Values(
        DayCase{
            "AnEmptyJournalGivesThePlaceholder", 0, day(7, {}), {"0|данных нет||7||||||TK1"}, {}},
        DayCase{"AfterAByteOrderMark",
                0,
                "\xEF\xBB\xBF" + day(3, {entry(11, 1, R"("F":[)" + kBread + "]")}),
                {"11|Фиск.чек|2017-07-14 05:41:00|3||||||TK1"},
                {"11|101|101.0|Хліб|1.0|20.5|20.5|1|2017-07-14 05:41:00|TK1"}},
        DayCase{"OnlyDocumentsAboveTheLastStored",
                10,
                day(3, {entry(10, 0, R"("F":[)" + kBread + "]"),
                        entry(11, 1, R"("F":[)" + kBread + "]")}),
                {"11|Фиск.чек|2017-07-14 05:41:00|3||||||TK1"},
                {"11|101|101.0|Хліб|1.0|20.5|20.5|1|2017-07-14 05:41:00|TK1"}},
        DayCase{"PaymentsByTheirFormTheLaterOneWins",
                0,
                day(3, {entry(5, 0,
                              R"("F":[)" + kBread + "," + pay(1, "12.30") + "," + pay(4, "20.00") +
                                  "," + pay(0, "1") + "," + pay(6, "2") + "," + pay(4, "25.10") +
                                  "," + pay(5, "0.05") + "]")}),
                {"5|Фиск.чек|2017-07-14 05:40:00|3|12.30|||25.10|0.05|TK1"},
                {"5|101|101.0|Хліб|1.0|20.5|20.5|1|2017-07-14 05:40:00|TK1"}},
        DayCase{"CashInOut",
                0,
                day(3, {entry(6, 0, R"("IO":[{"IO":{"sum":100.00}}])")}),
                {"6|Вн/Вд|2017-07-14 05:40:00|3|100.00|||||TK1"},
                {}},
        DayCase{
            "CashInWithAReceiptIsAReceipt",
            0,
            day(3, {entry(6, 0, R"("IO":[{"IO":{"sum":50.00}}],"F":[)" + pay(1, "12.30") + "]")}),
            {"6|Фиск.чек|2017-07-14 05:40:00|3|12.30|||||TK1"},
            {}},
        DayCase{"AReturnIsNegativeAndKeepsItsPayments",
                0,
                day(3, {entry(9, 0,
                              R"("F":[)" + kBread + R"(],"R":[)" +
                                  sale("202", "Сік", "2", "15.25", "30.5") + "," + pay(2, "30.50") +
                                  "]")}),
                {"9|Возврат|2017-07-14 05:40:00|3||30.50||||TK1"},
                {"9|101|101.0|Хліб|1.0|20.5|20.5|1|2017-07-14 05:40:00|TK1",
                 "9|202|202.0|Сік|-2.0|15.25|-30.5|1|2017-07-14 05:40:00|TK1"}},
        DayCase{"AnotherKindOfDocumentAndAnEntryWithoutNumber",
                0,
                day(4, {R"({"datetime":1500000000,"F":[{"P":{"no":1,"sum":5}}]})",
                        entry(8, 0, R"("F":[],"R":[])")}),
                {"8||2017-07-14 05:40:00|4||||||TK1"},
                {}},
        DayCase{"TheClosingRowFollowsTheLastNumber",
                0,
                day(5, {entry(20, 0, R"("F":[)" + pay(1, "1") + "]"), entry(21, 2, R"("Z1":{})")}),
                {"20|Фиск.чек|2017-07-14 05:40:00|5|1|||||TK1",
                 "21||2017-07-14 05:42:00|5||||||TK1", "22|Z отчёт|2017-07-14 05:42:00|5||||||TK1"},
                {}},
        DayCase{"TheClosingRowAlsoWhenItsDocumentWasStored",
                30,
                day(5, {entry(30, 3, R"("Z1":1)")}),
                {"31|Z отчёт|2017-07-14 05:43:00|5||||||TK1"},
                {}},
        DayCase{"TheClosingRowWithoutAnyNumberIsOne",
                0,
                day(5, {R"({"datetime":1500000000,"Z1":1})"}),
                {"1|Z отчёт|2017-07-14 05:40:00|5||||||TK1"},
                {}},
        DayCase{"AZReportOnAnEarlierEntryClosesNothing",
                0,
                day(5, {entry(1, 0, R"("Z1":1)"), entry(2, 1)}),
                {"1||2017-07-14 05:40:00|5||||||TK1", "2||2017-07-14 05:41:00|5||||||TK1"},
                {}},
        DayCase{"NamesAndCodesAsTheRegisterWroteThem",
                0,
                day(6, {entry(3, 0,
                              R"("F":[)" +
                                  sale("4820000123456", R"(A\\\"B\\/C)", "0.250", "10", "2.50") +
                                  "," + sale("7", R"(Сік \"Дар\")", "1", "1", "1") + "]")}),
                {"3|Фиск.чек|2017-07-14 05:40:00|6||||||TK1"},
                {"3|4820000123456|4820000123456.0|A\"B/C|0.25|10.0|2.5|1|2017-07-14 05:40:00|TK1",
                 "3|7|7.0|Сік \"Дар\"|1.0|1.0|1.0|1|2017-07-14 05:40:00|TK1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JournalDay, AnEmptyJournalIsLogged) {
  store(day(7, {}), 0);
  EXPECT_EQ(s.host.logEntries, QStringList({"NO = 0=[]="}));
}

TEST_F(JournalDay, EventsAreHandledOnlyBetweenStoredDocuments) {
  store(day(5, {entry(1, 0, R"("F":[)" + kBread + "]"), entry(2, 0, R"("F":[)" + kBread + "]"),
                entry(3, 1, R"("R":[)" + kBread + "," + kBread + "]"), entry(4, 2, R"("Z1":1)")}),
        1);
  // Before documents 2, 3 and 4, after the return 3, after the closing row; none for 1.
  EXPECT_EQ(s.host.processEventsCalls, 5);
}

struct FaultCase {
  const char* name;
  QByteArray answer;
  const char* error;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class AnswerFault : public JournalDay, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(AnswerFault, IsNamedAndNothingOfTheDayIsStored) {
  const FaultCase& c = GetParam();
  try {
    store(c.answer, 0);
    ADD_FAILURE() << "stored";
  } catch (const link::AnswerError& e) {
    EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.error))) << e.text().toStdString();
  }
  EXPECT_EQ(s.db.scalar("SELECT count(*) FROM tb_ch"), "0");
  EXPECT_EQ(s.db.scalar("SELECT count(*) FROM tb_pr"), "0");
  EXPECT_EQ(s.form.qry_ch.state(), store::Query::State::Browse);
  EXPECT_EQ(s.form.qry_ch.recordCount(), 0);
}

const QByteArray kFirst = entry(1, 0, R"("F":[)" + kBread + "]");

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerFault,
    ::testing::Values(
        FaultCase{"NoObject", "[]", "not an object"},
        FaultCase{"NoDay", R"({"ejourn":[]})", "no 'Z'"},
        FaultCase{"NoJournal", R"({"Z":1})", "no 'ejourn'"},
        FaultCase{"JournalNoArray", R"({"Z":1,"ejourn":{}})", "not an array"},
        FaultCase{"NoJson", R"({"Z":1,"ejourn":[)", "Invalid JSON"},
        FaultCase{"ATimeMissing", day(1, {kFirst, R"({"DI":2,"F":[]})"}),
                  "document 2: no 'datetime'"},
        FaultCase{"AReturnQuantityWithASign",
                  day(1, {kFirst, entry(2, 1, R"("R":[)" + sale("1", "x", "-2", "1", "-2") + "]")}),
                  "'qty' is not a number: --2"},
        FaultCase{"AnEmptyCashInOut", day(1, {kFirst, entry(2, 1, R"("IO":[])")}), "'IO' is empty"},
        FaultCase{"ASaleLineNoObject", day(1, {kFirst, entry(2, 1, R"("F":[{"S":5}])")}),
                  "not an object"},
        FaultCase{"ACodeWithAFraction",
                  day(1, {kFirst, entry(2, 1, R"("F":[)" + sale("1.5", "x", "1", "1", "1") + "]")}),
                  "'code' is not a whole number"},
        FaultCase{"ANameLongerThanTheColumn",
                  day(1, {kFirst, entry(2, 1,
                                        R"("F":[)" + kBread + "," +
                                            sale("1", QByteArray(33, 'n'), "1", "1", "1") + "]")}),
                  "document 2: The value of field 'name_pr' is longer than 32 characters"},
        FaultCase{"AClosingEntryWithoutTime", day(1, {kFirst, R"({"Z1":1})"}),
                  "closing element: no 'datetime'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JournalDay, ADocumentTheDatabaseRefusesIsTakenBackWhole) {
  s.db.exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON tb_pr WHEN NEW.name_pr = 'refused' "
      "BEGIN SELECT RAISE(ABORT, 'refused by the database'); END;");
  const QByteArray answer =
      day(1, {kFirst,
              entry(2, 1, R"("F":[)" + kBread + "," + sale("1", "refused", "1", "1", "1") + "]"),
              entry(3, 2, R"("F":[)" + kBread + "]")});
  EXPECT_THROW(store(answer, 0), Error);
  EXPECT_EQ(rowsOf(s.db, "SELECT di_chek FROM tb_ch"), QStringList({"1"}));
  EXPECT_EQ(rowsOf(s.db, "SELECT di_chek FROM tb_pr"), QStringList({"1"}));
  EXPECT_EQ(s.form.qry_ch.state(), store::Query::State::Browse);
  EXPECT_EQ(s.form.qry_pr.state(), store::Query::State::Browse);
  EXPECT_EQ(s.form.qry_ch.recordCount(), 1);
  // The line posted before the refusal left the line query's rows again.
  s.form.qry_pr.setMasterSource(nullptr);
  s.form.qry_pr.setSort(QString());  // shows every row it holds
  EXPECT_EQ(s.form.qry_pr.recordCount(), 1);
}

}  // namespace
}  // namespace tw::test

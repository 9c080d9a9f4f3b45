#include "link/fiscal_days.h"

#include <gtest/gtest.h>

#include "link/decode.h"
#include "link/json_value.h"
#include "tests/journal/journal_support.h"

namespace tw::test {
namespace {

const char* kRegisters = "INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', '1');";

struct StoreCase {
  const char* name;
  QByteArray answer;
  qint32 nn;
  QStringList stored;  // z of the rows stored, in order
  bool fails;
};

void PrintTo(const StoreCase& c, std::ostream* os) {
  *os << c.name;
}

class StoreDays : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreDays, StoresTheRecordsAboveTheLastStoredDayInAnswerOrder) {
  const StoreCase& c = GetParam();
  StoreFixture s(kRegisters);
  // As the update hands it over: decoded, a byte-order mark as U+FEFF.
  const QString answer = link::DecodeUtf8Text(QString::fromLatin1(c.answer));
  auto run = [&] { link::ParseComplJson_Z(answer, c.nn, s.form.qry_z, "TK1", s.host); };
  if (c.fails)
    EXPECT_THROW(run(), link::AnswerError);
  else
    EXPECT_NO_THROW(run());
  EXPECT_EQ(rowsOf(s.db, "SELECT z FROM tb_z WHERE zn = 'TK1' ORDER BY id_zn"), c.stored);
  EXPECT_EQ(s.form.qry_z.state(), store::Query::State::Browse);
  EXPECT_EQ(s.form.qry_z.recordCount(), c.stored.size());
}

const QByteArray kLacksNRet =
    R"({"id":7,"valid":1,"Date":1,"STax0":0,"STax1":0,"STax2":0,"STax3":0,"STax4":0,)"
    R"("SRet0":0,"SRet1":0,"SRet2":0,"SRet3":0,"SRet4":0,"NChk":3})";

INSTANTIATE_TEST_SUITE_P(
    Answers, StoreDays,
    ::testing::Values(
        StoreCase{
            "NothingStored", "[" + dayRecord(1) + "," + dayRecord(2) + "]", 0, {"1", "2"}, false},
        StoreCase{
            "AtOrBelowTheLastStoredSkipped",
            "[" + dayRecord(4) + "," + dayRecord(9) + "," + dayRecord(5) + "," + dayRecord(6) + "]",
            5,
            {"9", "6"},
            false},
        StoreCase{
            "TheSameIdTwice", "[" + dayRecord(7) + "," + dayRecord(7) + "]", 5, {"7", "7"}, false},
        StoreCase{"ASingleObject", dayRecord(3), 0, {"3"}, false},
        StoreCase{"NoRecordToGive", "{}", 0, {}, false},
        StoreCase{"AfterAByteOrderMark", "\xEF\xBB\xBF[" + dayRecord(1) + "]", 0, {"1"}, false},
        StoreCase{
            "ASingleObjectAfterAByteOrderMark", "\xEF\xBB\xBF" + dayRecord(2), 0, {"2"}, false},
        // Its closed record comes with a later update.
        StoreCase{"TheDayStillOpenIsNotStored",
                  "[" + dayRecord(6) + "," + dayRecord(7, 0) + "]",
                  5,
                  {"6"},
                  false},
        StoreCase{"AnEmptyArray", "[]", 0, {}, false}, StoreCase{"AnEmptyAnswer", "", 0, {}, false},
        // Only the id of a record at or below the last stored day is read.
        StoreCase{"ASkippedRecordIsNotChecked",
                  "[" + kLacksNRet + "," + dayRecord(8) + "]",
                  7,
                  {"8"},
                  false},
        StoreCase{"ARecordLackingAKeyStopsTheStore",
                  "[" + dayRecord(6) + "," + kLacksNRet + "," + dayRecord(8) + "]",
                  5,
                  {"6"},
                  true},
        StoreCase{"ANumberThatIsNoWholeNumber",
                  "[" + dayRecord(6) + R"(,{"id":7.5,"valid":1})" + "]",
                  5,
                  {"6"},
                  true},
        StoreCase{"AnErrorPage", "<html>Not found</html>", 0, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreDays, KeepsTheRegistersNumberTextsAndLocalTimesAndLogs) {
  useKyivTime();
  StoreFixture s(kRegisters);
  const QByteArray summer =
      dayRecord(1, 1, 1500000000,
                R"("STax0":1234.50,"STax1":1.0,"STax2":0,"STax3":0,"STax4":-2,)"
                R"("SRet0":7.25,"SRet1":0,"SRet2":0,"SRet3":0,"SRet4":1e2,"NChk":12,"NRet":3,)"
                R"("STax5":9,"SRet5":9,"Pay1":9)");
  const QByteArray epoch = dayRecord(2, 1, 0);
  link::ParseComplJson_Z("[" + summer + "," + epoch + "]", 0, s.form.qry_z, "TK1", s.host);

  EXPECT_EQ(rowsOf(s.db,
                   "SELECT zn, z, data_z, STax0, STax1, STax4, SRet0, SRet4, NChk, NRet FROM tb_z "
                   "ORDER BY z"),
            QStringList({"TK1|1|2017-07-14 05:40:00|1234.50|1.0|-2|7.25|1e2|12|3",
                         "TK1|2|1970-01-01 02:00:00|100.50|0|0|0|0|3|1"}));
  ASSERT_EQ(s.host.logEntries.size(), 4);
  EXPECT_EQ(s.host.logEntries[0], "ParseComplJson_Z");
  EXPECT_EQ(s.host.logEntries[1], "TJSONObject ");
  EXPECT_EQ(s.host.logEntries[2], QString::fromUtf8("[" + summer + "," + epoch + "]"));
  EXPECT_EQ(s.host.logEntries[3], "joHdrAr.Count 2");
}

struct ClosedCase {
  const char* name;
  QByteArray answer;
  qint32 last;
};

void PrintTo(const ClosedCase& c, std::ostream* os) {
  *os << c.name;
}

class LastClosedDay : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(LastClosedDay, IsTheIdOfTheLastValidRecord) {
  EXPECT_EQ(link::lastClosedDay(link::DecodeUtf8Text(QString::fromLatin1(GetParam().answer))),
            GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LastClosedDay,
    ::testing::Values(
        ClosedCase{"AllValid", "[" + dayRecord(3) + "," + dayRecord(4) + "]", 4},
        ClosedCase{"TheLastNotValid",
                   "[" + dayRecord(3) + "," + dayRecord(4) + "," + dayRecord(5, 0) + "]", 4},
        // A day can only be open once the one before it is closed.
        ClosedCase{"OnlyTheDayStillOpen", "[" + dayRecord(3, 0) + "]", 2},
        ClosedCase{"OnlyTheFirstDayStillOpen", dayRecord(1, 0), 0},
        ClosedCase{"NoneClosedOrOpen", "[" + dayRecord(3, 2) + "]", 0},
        ClosedCase{"AfterAByteOrderMark", "\xEF\xBB\xBF[" + dayRecord(3) + "]", 3},
        // A record that is not valid never lends its place to a later one.
        ClosedCase{"NotValidBeforeValid", "[" + dayRecord(3, 0) + "," + dayRecord(8) + "]", 8},
        ClosedCase{"ASingleRecord", dayRecord(12), 12}, ClosedCase{"NoRecord", "{}", 0},
        ClosedCase{"NoJson", "<html>", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::test

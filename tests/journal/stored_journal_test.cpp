#include "link/stored_journal.h"

#include <gtest/gtest.h>

#include "tests/journal/journal_support.h"

namespace tw::test {
namespace {

// Another register's rows, higher in every number, must never count.
const QString kOtherRegister =
    "INSERT INTO tb_z (zn, z) VALUES ('TK2', 90);"
    "INSERT INTO tb_ch (zn, z, di_chek, type_ch) VALUES ('TK2', 90, 900, NULL), "
    "('TK2', 91, 950, 'Вн/Вд');";

struct StoredCase {
  const char* name;
  QString rows;  // what the database holds besides kOtherRegister
  link::StoredJournal expected;
};

void PrintTo(const StoredCase& c, std::ostream* os) {
  *os << c.name;
}

class StoredJournal : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredJournal, IsReadFromTheRegistersRows) {
  const StoredCase& c = GetParam();
  StoreFixture s(kOtherRegister + c.rows);
  const link::StoredJournal got = link::storedJournal(s.form.con_tb, "TK1");
  EXPECT_EQ(got.highestDay, c.expected.highestDay);
  EXPECT_EQ(got.highestDayClosed, c.expected.highestDayClosed);
  EXPECT_EQ(got.lastDocument, c.expected.lastDocument);
  EXPECT_EQ(got.highestFiscalDay, c.expected.highestFiscalDay);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StoredJournal,
    ::testing::Values(
        StoredCase{"Nothing", "", {0, true, 0, 0}},
        StoredCase{"AClosedDay",
                   "INSERT INTO tb_z (zn, z) VALUES ('TK1', 3), ('TK1', 4);"
                   "INSERT INTO tb_ch (zn, z, di_chek, type_ch) VALUES ('TK1', 3, 7, "
                   "'Фиск.чек'), ('TK1', 3, 8, NULL), ('TK1', 3, 9, 'Z отчёт');",
                   {3, true, 8, 4}},
        StoredCase{"ADayWithoutItsClosingRow",
                   "INSERT INTO tb_ch (zn, z, di_chek, type_ch) VALUES ('TK1', 2, 5, 'Z отчёт'), "
                   "('TK1', 3, 5, 'Возврат'), ('TK1', 3, 6, 'Вн/Вд');",
                   {3, false, 6, 0}},
        StoredCase{"APlaceholderClosesItsDay",
                   "INSERT INTO tb_ch (zn, z, di_chek, type_ch) VALUES ('TK1', 2, 4, 'Фиск.чек'), "
                   "('TK1', 2, 5, 'Z отчёт'), ('TK1', 3, 0, 'данных нет');",
                   {3, true, 4, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StartCase {
  const char* name;
  link::StoredJournal stored;
  qint64 box;
  qint64 first;
  bool behind;
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class FirstDay : public ::testing::TestWithParam<StartCase> {};

TEST_P(FirstDay, FollowsTheStoredDaysOrTheBox) {
  const StartCase& c = GetParam();
  EXPECT_EQ(link::firstDayToRead(c.stored, c.box), c.first);
  EXPECT_EQ(link::journalBehind(c.stored), c.behind);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, FirstDay,
    ::testing::Values(
        StartCase{"NothingStored", {0, true, 0, 0}, 1, 1, false},
        StartCase{"AfterAClosedDay", {120, true, 50, 120}, 100, 121, false},
        StartCase{"ADayCutShortAgain", {120, false, 50, 120}, 100, 120, true},
        StartCase{"TheBoxAboveIt", {120, false, 50, 120}, 150, 150, true},
        StartCase{"TheBoxAtIt", {120, true, 50, 120}, 120, 121, false},
        StartCase{"FiscalDaysAhead", {120, true, 50, 125}, 1, 121, true},
        StartCase{
            "AfterTheLastPossibleDay", {2147483647, true, 50, 2147483647}, 1, 2147483648LL, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::test

#include "link/regtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace tw::link {
namespace {

TEST(UnixSecondsToDateTime, CountsFromTheEpochInUtc) {
  EXPECT_EQ(UnixSecondsToDateTime(0), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
  EXPECT_EQ(UnixSecondsToDateTime(1500000000),
            QDateTime(QDate(2017, 7, 14), QTime(2, 40), Qt::UTC));
  EXPECT_EQ(UnixSecondsToDateTime(-1), QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), Qt::UTC));
}

// Puts a zone in force for one test and the previous one back after it.
class ZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    hadZone_ = old != nullptr;
    if (hadZone_) oldZone_ = old;
  }
  void TearDown() override {
    if (hadZone_) {
      setenv("TZ", oldZone_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static void useZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  bool hadZone_ = false;
  std::string oldZone_;
};

struct LocalCase {
  QDateTime utc;
  QDateTime local;  // date and time fields as the local clock shows them
};

TEST_F(ZoneTest, SummerDatesGetTheDaylightOffsetAndWinterDatesTheStandardOne) {
  useZone("EET-2EEST,M3.5.0/3,M10.5.0/4");
  const QList<LocalCase> cases = {
      {UnixSecondsToDateTime(1500000000), QDateTime(QDate(2017, 7, 14), QTime(5, 40))},
      {QDateTime(QDate(2017, 1, 14), QTime(2, 40), Qt::UTC),
       QDateTime(QDate(2017, 1, 14), QTime(4, 40))},
      // The last hour before the change to summer time, and the first one after it.
      {QDateTime(QDate(2017, 3, 26), QTime(0, 59, 59), Qt::UTC),
       QDateTime(QDate(2017, 3, 26), QTime(2, 59, 59))},
      {QDateTime(QDate(2017, 3, 26), QTime(1, 0), Qt::UTC),
       QDateTime(QDate(2017, 3, 26), QTime(4, 0))},
      // Milliseconds are kept; a UTC date near midnight moves to the next local day.
      {QDateTime(QDate(2017, 12, 31), QTime(23, 30, 0, 250), Qt::UTC),
       QDateTime(QDate(2018, 1, 1), QTime(1, 30, 0, 250))},
  };
  for (const LocalCase& c : cases) {
    const QDateTime local = UtcToLocalDateTime(c.utc);
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local.date(), c.local.date()) << c.utc.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_EQ(local.time(), c.local.time()) << c.utc.toString(Qt::ISODateWithMs).toStdString();
  }
}

TEST_F(ZoneTest, ReadsTheFieldsAsUtcWhateverTheTimeSpec) {
  useZone("EET-2EEST,M3.5.0/3,M10.5.0/4");
  const QDateTime local = UtcToLocalDateTime(QDateTime(QDate(2017, 1, 14), QTime(2, 40)));
  EXPECT_EQ(local.time(), QTime(4, 40));
}

TEST_F(ZoneTest, FollowsTheZoneInForceWhenItRuns) {
  const QDateTime utc = UnixSecondsToDateTime(1500000000);
  useZone("UTC0");
  EXPECT_EQ(UtcToLocalDateTime(utc).time(), QTime(2, 40));
  useZone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(UtcToLocalDateTime(utc).time(), QTime(22, 40));
  EXPECT_EQ(UtcToLocalDateTime(utc).date(), QDate(2017, 7, 13));
}

}  // namespace
}  // namespace tw::link

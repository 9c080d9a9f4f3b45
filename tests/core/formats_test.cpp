#include "core/formats.h"

#include <gtest/gtest.h>

#include "core/error.h"

namespace tw {
namespace {

TEST(Formats, DatesAndTimesHaveTheProgramsOwnForm) {
  const QDateTime t(QDate(2016, 3, 5), QTime(9, 4, 7));
  EXPECT_EQ(formats::shortDate(t.date()), "05-03-16");
  EXPECT_EQ(formats::archiveTime(t.time()), "09 04 07");
  EXPECT_EQ(formats::time(t.time()), "09:04:07");
  EXPECT_EQ(formats::dateTime(t), "05-03-16 09:04:07");
  EXPECT_EQ(formats::dottedDate(t.date()), "05.03.2016");
}

TEST(Formats, NumbersUseTheFullStop) {
  struct Case {
    double value;
    const char* plain;
    const char* three;
  } cases[] = {{0.25, "0.25", "0.250"},
               {1, "1", "1.000"},
               {-2.5, "-2.5", "-2.500"},
               {1234.5, "1234.5", "1234.500"},
               {-0.0001, "-0.0001", "0.000"}};
  for (const Case& c : cases) {
    EXPECT_EQ(formats::plainNumber(c.value), c.plain);
    EXPECT_EQ(formats::formatNumber(c.value, "0.000"), c.three);
  }
}

TEST(Formats, ParseNumberAcceptsOnlyPlainNumberText) {
  bool ok = false;
  EXPECT_DOUBLE_EQ(formats::parseNumber("1234.50", &ok), 1234.5);
  EXPECT_TRUE(ok);
  EXPECT_DOUBLE_EQ(formats::parseNumber("-30.5", &ok), -30.5);
  EXPECT_TRUE(ok);
  for (const char* bad : {"", "1,5", " 1", "1 ", "abc", "--2", "inf", "nan"}) {
    formats::parseNumber(bad, &ok);
    EXPECT_FALSE(ok) << bad;
  }
}

TEST(Error, DefaultBoxAddsAFullStopAfterALetterOrDigit) {
  EXPECT_EQ(defaultErrorText("Нет файла"), "Нет файла.");
  EXPECT_EQ(defaultErrorText("code 7"), "code 7.");
  EXPECT_EQ(defaultErrorText("done."), "done.");
  EXPECT_EQ(defaultErrorText("why?"), "why?");
  EXPECT_EQ(defaultErrorText(""), "");
}

}  // namespace
}  // namespace tw

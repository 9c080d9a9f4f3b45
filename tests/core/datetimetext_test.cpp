#include "core/datetimetext.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(DateTimeText, ShortDateAndLongTimeWithMidnightLeftOut) {
  const QLocale c = QLocale::c();
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  struct Case {
    QLocale locale;
    QDateTime value;
    const char* text;
  } cases[] = {
      {c, QDateTime(QDate(2016, 1, 1), QTime(0, 0)), "01-01-16"},
      {c, QDateTime(QDate(2016, 3, 5), QTime(23, 59, 59)), "05-03-16 23:59:59"},
      {c, QDateTime(QDate(2016, 3, 5), QTime(0, 0, 1)), "05-03-16 00:00:01"},
      {us, QDateTime(QDate(2016, 3, 5), QTime(13, 5, 9)), "05-03-16 1:05:09 PM"},
  };
  for (const Case& k : cases) EXPECT_EQ(formats::dateTimeText(k.value, k.locale), k.text) << k.text;
}

TEST(DateTimeText, TheLongTimeFormatCarriesNoTimeZone) {
  EXPECT_EQ(formats::longTimeFormat(QLocale::c()), "HH:mm:ss");
  EXPECT_EQ(formats::longTimeFormat(QLocale(QLocale::English, QLocale::UnitedStates)),
            "h:mm:ss AP");
}

TEST(DateTimeText, TheStartUpLineIsTheShortDateTwoBlanksAndTheLongTimeWithoutZone) {
  const QDateTime start(QDate(2016, 3, 5), QTime(9, 4, 7));
  struct Case {
    QLocale locale;
    const char* line;
  } cases[] = {
      {QLocale::c(), "5 Mar 2016  09:04:07"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "3/5/16  9:04:07 AM"},
      {QLocale(QLocale::Ukrainian, QLocale::Ukraine), "05.03.16  09:04:07"},
      {QLocale(QLocale::Russian, QLocale::Russia), "05.03.2016  09:04:07"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(formats::regionalDateTimeLine(start, k.locale), k.line) << k.line;
}

}  // namespace
}  // namespace tw

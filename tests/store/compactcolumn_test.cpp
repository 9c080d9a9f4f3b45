// The compact form of a result's column: every value comes back as the dataset held it, also
// after the column changes how it keeps its rows, and orders as the dataset orders.
#include "store/compactcolumn.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDateTime>
#include <string>
#include <vector>

#include "store/madecache.h"

namespace tw::store {
namespace {

using T = FieldType;

QVariant valueFor(T type, int i) {
  switch (type) {
    case T::Integer:
    case T::AutoInc:
      return qint64(i) * 7 - 100;
    case T::Float:
      return i * 0.25 - 3;
    case T::Text:
      return QStringLiteral("Товар %1").arg(i);
    case T::DateTime:
      return QDateTime(QDate(2021, 1, 1), QTime(8, 0)).addMSecs(qint64(i) * 1001);
  }
  return {};
}

struct Case {
  const char* name;
  T type;
  int distinct;  // distinct values among the rows
};

class CompactColumnTest : public ::testing::TestWithParam<Case> {};

// Few distinct values keep 2-byte codes; past 65,535 codes grow to 4 bytes; numbers that hardly
// repeat are kept as themselves. Every row must read back the same in each form.
TEST_P(CompactColumnTest, EveryRowReadsBackAsSet) {
  const Case& c = GetParam();
  constexpr int kRows = 140'000;
  CompactColumn column(c.type);
  for (int row = 0; row < kRows; ++row)
    column.set(quint32(row), row % 13 == 0 ? QVariant() : valueFor(c.type, row % c.distinct));
  column.settle();
  for (int row = 0; row < kRows; row += 997) {
    const QVariant expected = row % 13 == 0 ? QVariant() : valueFor(c.type, row % c.distinct);
    EXPECT_EQ(column.value(quint32(row)), expected) << c.name << " row " << row;
    EXPECT_EQ(column.isNull(quint32(row)), expected.isNull()) << c.name << " row " << row;
  }
  // A row written after the open takes its new value; a value seen before has the same key.
  column.set(5, valueFor(c.type, 1));
  EXPECT_EQ(column.value(5), valueFor(c.type, 1));
  EXPECT_EQ(column.key(5), column.key(1));
  qint64 key = 0;
  ASSERT_TRUE(column.keyOf(valueFor(c.type, 1), &key));
  EXPECT_EQ(key, column.key(1));
}

INSTANTIATE_TEST_SUITE_P(Forms, CompactColumnTest,
                         ::testing::Values(Case{"FewIntegers", T::Integer, 40},
                                           Case{"ManyIntegers", T::Integer, 140'000},
                                           Case{"ManyFloats", T::Float, 139'000},
                                           Case{"ManyTexts", T::Text, 70'000},
                                           Case{"ManyDateTimes", T::DateTime, 100'000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompactColumn, OrdersNullsFirstNumbersByValueAndEqualZerosAlike) {
  CompactColumn column(T::Float);
  const QVariantList values = {2.5, QVariant(), -1.0, -0.0, 0.0, -7.25, 1e300};
  for (int i = 0; i < values.size(); ++i) column.set(quint32(i), values[i]);
  column.prepareOrder();
  EXPECT_TRUE(column.isNull(1));
  EXPECT_LT(column.orderKey(5), column.orderKey(2));
  EXPECT_LT(column.orderKey(2), column.orderKey(3));
  EXPECT_EQ(column.orderKey(3), column.orderKey(4)) << "-0 sorts as 0";
  EXPECT_LT(column.orderKey(4), column.orderKey(0));
  EXPECT_LT(column.orderKey(0), column.orderKey(6));
}

TEST(CompactColumn, KeepsADateTimesMillisecondsAndReadsUtcAsLocal) {
  CompactColumn column(T::DateTime);
  const QDateTime local(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
  column.set(0, local);
  column.set(1, local.toUTC());
  EXPECT_EQ(column.value(0).toDateTime(), local);
  EXPECT_EQ(column.value(1).toDateTime(), local);
  EXPECT_EQ(column.key(0), column.key(1));
}

StoredValue storedText(const char* text) {
  StoredValue v;
  v.taken = text ? SQLITE_TEXT : SQLITE_NULL;
  v.takenText = text ? std::string_view(text) : std::string_view();
  return v;
}

// Values as a helper thread keeps them: taken from the statement, a batch at a time.
TEST(CompactColumn, KeepsTakenTextsAndDateTimesAsTheStatementGaveThem) {
  const char* texts[] = {"Кава", "", nullptr, "Кава", "Чай", "", "Чай"};
  CompactColumn names(T::Text);
  names.reserveRows(std::size(texts));
  for (quint32 row = 0; row < std::size(texts); ++row) names.setStored(row, storedText(texts[row]));
  names.settle();
  for (quint32 row = 0; row < std::size(texts); ++row) {
    const QVariant v = names.value(row);
    EXPECT_EQ(v.isNull(), texts[row] == nullptr) << row;
    if (texts[row]) EXPECT_EQ(v.toString(), QString::fromUtf8(texts[row])) << row;
  }
  EXPECT_EQ(names.key(1), names.key(5)) << "an empty text is one value, not a null";
  EXPECT_NE(names.key(1), names.key(2));
  qint64 key = 0;
  ASSERT_TRUE(names.keyOf(QStringLiteral("Чай"), &key)) << "found again after the open";
  EXPECT_EQ(key, names.key(6));

  // A receipt's lines repeat their date-time; a text that is no date-time reads as null, also
  // between two equal ones.
  const char* dates[] = {"2024-03-01 10:00:00", "2024-03-01 10:00:00", "2024-02-30 10:00:00",
                         "2024-02-30 10:00:00", "2024-03-01 10:00:00", "2024-03-01",
                         "2024-03-01 10:00:01"};
  CompactColumn when(T::DateTime);
  for (quint32 row = 0; row < std::size(dates); ++row) when.setStored(row, storedText(dates[row]));
  const QDateTime ten(QDate(2024, 3, 1), QTime(10, 0));
  const QVariantList expected = {ten,           ten, QVariant(),
                                 QVariant(),    ten, QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                 ten.addSecs(1)};
  for (quint32 row = 0; row < std::size(dates); ++row)
    EXPECT_EQ(when.value(row), expected[int(row)]) << row;
}

// A long result's date-times are made ahead, batch by batch, by the thread keeping the column;
// they must read as the ones made when asked, and codes added after a batch still get theirs.
TEST(CompactColumn, DateTimesMadeAheadReadAsTheOnesMadeWhenAsked) {
  constexpr quint32 kRows = 700;
  auto text = [](quint32 row) -> std::string {
    if (row % 11 == 0) return "2024-02-30 10:00:00";  // no date-time
    const quint32 receipt = row / 3;                  // a receipt's lines share it
    return QDateTime(QDate(2024, 3, 1), QTime(8, 0))
        .addSecs(qint64(receipt) * 97)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        .toStdString();
  };
  CompactColumn ahead(T::DateTime);
  CompactColumn asked(T::DateTime);
  for (quint32 row = 0; row < kRows; ++row) {
    const std::string t = text(row);
    ahead.setStored(row, storedText(t.c_str()));
    asked.setStored(row, storedText(t.c_str()));
    if (row % 64 == 63) ahead.makeDateTimes();
    if (row == 5) EXPECT_EQ(ahead.value(4), asked.value(4)) << "asked for before the next batch";
  }
  ahead.settle();
  asked.settle();
  for (quint32 row = 0; row < kRows; ++row) {
    const QVariant v = ahead.value(row);
    EXPECT_EQ(v.isNull(), row % 11 == 0) << row;
    EXPECT_EQ(v, asked.value(row)) << row;
    if (!v.isNull())
      EXPECT_EQ(
          v.toDateTime().toString(Qt::ISODate).replace(QChar(u'T'), QChar(u' ')).toStdString(),
          text(row));
  }
}

// What is made for the screen stays small; a report asking for every row moves everything made so
// far into a table. Each value is made once and read back the same, before and after the move.
TEST(MadeCache, MakesEachValueOnceAndKeepsItAcrossTheMoveToATable) {
  constexpr quint32 kCodes = 1000;
  MadeCache<QString> cache;
  std::vector<int> made(kCodes + 1, 0);
  auto ask = [&](quint32 code) {
    return cache.get(code, kCodes, [&](quint32 c) {
      ++made[c];
      return QString::number(c * 7);
    });
  };
  for (quint32 code : {5u, 999u, 5u, 1u}) EXPECT_EQ(ask(code), QString::number(code * 7)) << code;
  for (quint32 code = kCodes; code >= 1; --code)
    EXPECT_EQ(ask(code), QString::number(code * 7)) << code;
  for (quint32 code = 1; code <= kCodes; ++code) EXPECT_EQ(made[code], 1) << code;
  // Codes added later (an edit's new text) find their place too.
  EXPECT_EQ(cache.get(kCodes + 5, kCodes + 5, [](quint32) { return QStringLiteral("new"); }),
            QStringLiteral("new"));
  cache.clear();
  EXPECT_EQ(ask(5), QString::number(35));
  EXPECT_EQ(made[5], 2);
}

// Making every value ahead skips the ones already made, in the map or the table, and the later
// codes of a growing column; none is made twice.
TEST(MadeCache, MakesWhatIsMissingAheadOnce) {
  for (quint32 codes : {3u, 1000u}) {
    MadeCache<QString> cache;
    std::vector<int> made(codes + 101, 0);
    auto make = [&](quint32 c) {
      ++made[c];
      return QString::number(c * 7);
    };
    EXPECT_EQ(cache.get(codes, codes, make), QString::number(codes * 7));
    EXPECT_EQ(cache.get(1, codes, make), QStringLiteral("7"));
    cache.makeAll(codes, make);
    cache.makeAll(codes + 100, make);
    for (quint32 c = 1; c <= codes + 100; ++c) {
      EXPECT_EQ(cache.get(c, codes + 100, make), QString::number(c * 7)) << c;
      EXPECT_EQ(made[c], 1) << codes << " codes, code " << c;
    }
  }
}

}  // namespace
}  // namespace tw::store

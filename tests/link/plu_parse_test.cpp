#include "link/plu_parse.h"

#include <gtest/gtest.h>

#include "codetable/codegridmodel.h"

namespace tw::link {
namespace {

QString record(int code, bool withQty = true) {
  QString r = QStringLiteral(
                  "{\"Code\":%1,\"Name\":\"n%1\",\"Price\":1,\"Dep\":1,\"Grp\":1,"
                  "\"Tax\":1,")
                  .arg(code);
  if (withQty) r += QStringLiteral("\"Qty\":1,");
  return r + QStringLiteral("\"Flg\":0}");
}

QString array(int count) {
  QStringList records;
  for (int i = 1; i <= count; ++i) records.append(record(i));
  return QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']');
}

// What the UI thread is handed, one line per step: rows, label, flags.
struct Step {
  bool first;
  int firstRow;
  qsizetype rows;
  int label;
  bool complete;
  friend bool operator==(const Step&, const Step&) = default;
  friend void PrintTo(const Step& s, std::ostream* os) {
    *os << "{first " << s.first << ", row " << s.firstRow << ", " << s.rows << " rows, label "
        << s.label << ", complete " << s.complete << "}";
  }
};

std::vector<Step> stepsOf(const QString& astr) {
  std::vector<Step> steps;
  const std::atomic_bool stopped{false};
  ParsePluJson(
      astr,
      [&](PluHandOver&& s) {
        steps.push_back({s.first, s.firstRow, s.rows.size(), s.label, s.complete});
      },
      stopped);
  return steps;
}

struct ShapeCase {
  const char* name;
  QString answer;
  std::vector<Step> steps;
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class PluParseShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PluParseShape, HandsOverInBatchesWithTheElementNumbers) {
  EXPECT_EQ(stepsOf(GetParam().answer), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PluParseShape,
    ::testing::Values(
        ShapeCase{"EmptyArray", QStringLiteral(" [ ] "), {{true, 1, 0, 0, true}}},
        ShapeCase{"ThreeRecords", array(3), {{true, 1, 3, 3, true}}},
        ShapeCase{"AfterAByteOrderMark", QChar(0xFEFF) + array(3), {{true, 1, 3, 3, true}}},
        ShapeCase{"BatchesOf500",
                  array(1200),
                  {{true, 1, 500, 499, false},
                   {false, 501, 500, 999, false},
                   {false, 1001, 200, 1200, true}}},
        ShapeCase{
            "MissingQtyInThirdPlace",
            QStringLiteral("[%1,%2,%3,%4]").arg(record(1), record(2), record(3, false), record(4)),
            {{true, 1, 2, 2, false}}},
        ShapeCase{
            "NotAnObjectFirst", QStringLiteral("[5,%1]").arg(record(1)), {{true, 1, 0, 0, false}}},
        ShapeCase{"ANestedArrayElement",
                  QStringLiteral("[%1,[%1]]").arg(record(1)),
                  {{true, 1, 1, 1, false}}},
        ShapeCase{"AnObject", QStringLiteral("{\"err\":\"denied\"}"), {}},
        ShapeCase{"EmptyObject", QStringLiteral("{}"), {}}, ShapeCase{"EmptyText", QString(), {}},
        ShapeCase{"NoJson", QStringLiteral("404 not found"), {}},
        ShapeCase{"CutShort", array(3).chopped(1), {}},
        ShapeCase{"TrailingText", array(1) + QStringLiteral("x"), {}},
        ShapeCase{"BadElementBeforeBadJson", QStringLiteral("[%1,7,").arg(record(1)), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PluParse, OnlyRows1To14999AreFilledButEveryElementIsCounted) {
  const QString answer = array(15001);
  QList<PluHandOver> steps;
  const std::atomic_bool stopped{false};
  ParsePluJson(
      answer, [&](PluHandOver&& s) { steps.append(std::move(s)); }, stopped);
  ASSERT_FALSE(steps.isEmpty());
  EXPECT_EQ(steps.last().label, 15001);
  EXPECT_TRUE(steps.last().complete);

  CodeGridModel grid;
  for (const PluHandOver& step : steps) placePluRows(grid, step);
  EXPECT_EQ(grid.gridRowCount(), 15000);
  EXPECT_EQ(grid.cell(0, 14999), QStringLiteral("14999"));
  EXPECT_EQ(grid.cell(1, 1), QStringLiteral("n1"));
  EXPECT_EQ(grid.cell(8, 1), QString());  // no BarCode in the answer
}

struct LeftOutCase {
  const char* name;
  QString answer;
  int label;
  int leftOut;
  friend void PrintTo(const LeftOutCase& c, std::ostream* os) { *os << c.name; }
};

class PluParseLeftOut : public ::testing::TestWithParam<LeftOutCase> {};

TEST_P(PluParseLeftOut, TheLastStepCountsTheRecordsTheGridCannotTake) {
  QList<PluHandOver> steps;
  const std::atomic_bool stopped{false};
  ParsePluJson(
      GetParam().answer, [&](PluHandOver&& s) { steps.append(std::move(s)); }, stopped);
  ASSERT_FALSE(steps.isEmpty());
  EXPECT_EQ(steps.last().label, GetParam().label);
  EXPECT_EQ(steps.last().leftOut, GetParam().leftOut);
  for (qsizetype i = 0; i + 1 < steps.size(); ++i) EXPECT_EQ(steps[i].leftOut, 0);
}

// Elements 0 to 14999 of an array whose element 15000 is not a record.
QString fullWithABadElement() {
  QString answer = array(15000);
  answer.chop(1);
  return answer + QStringLiteral(",7,") + record(15002) + QLatin1Char(']');
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PluParseLeftOut,
    ::testing::Values(LeftOutCase{"AsManyAsTheRows", array(14999), 14999, 0},
                      LeftOutCase{"OneMore", array(15000), 15000, 1},
                      LeftOutCase{"ABadElementEndsTheCount", fullWithABadElement(), 15000, 1},
                      LeftOutCase{"ABadElementWithinTheRows",
                                  QStringLiteral("[%1,7]").arg(record(1)), 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PluParse, AStoppedParseHandsOverNothingMore) {
  std::atomic_bool stopped{false};
  int steps = 0;
  ParsePluJson(
      array(1200),
      [&](PluHandOver&&) {
        ++steps;
        stopped = true;
      },
      stopped);
  EXPECT_EQ(steps, 1);
}

}  // namespace
}  // namespace tw::link

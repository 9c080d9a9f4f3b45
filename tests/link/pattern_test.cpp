#include "link/pattern.h"

#include <gtest/gtest.h>

#include "core/error.h"

namespace tw::link {
namespace {

QStringList firstGroups(const QString& pattern, const QString& text) {
  QStringList result;
  AnswerPattern(pattern).forEachMatch(text,
                                      [&](const QStringList& g) { result.append(g.value(1)); });
  return result;
}

struct PatternCase {
  const char* name;
  QString pattern;
  QString text;
  QStringList groups;  // group 1 of every match, in order
  friend void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }
};

class AnswerPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(AnswerPatternTest, FindsEveryMatchByTheRegisterRules) {
  EXPECT_EQ(firstGroups(GetParam().pattern, GetParam().text), GetParam().groups);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, AnswerPatternTest,
    ::testing::Values(PatternCase{"LazyGroupStopsAtTheFirstPossibleEnd",
                                  QStringLiteral("\"model\":\"(.*?)\""),
                                  QStringLiteral("{\"model\":\"A\",\"x\":\"B\"}"),
                                  {QStringLiteral("A")}},
                      PatternCase{"BracesThatCountNothingAreLiteral",
                                  QStringLiteral("{\"e\":\"(.*?)\"}"),
                                  QStringLiteral("[{\"e\":\"one\"},{\"e\":\"two\"}]"),
                                  {QStringLiteral("one"), QStringLiteral("two")}},
                      PatternCase{"BraceInsideAPattern",
                                  QStringLiteral("\"err\":{(.*?)\",\"f\":\"(.*?)\"}"),
                                  QStringLiteral("\"err\":{\"a\":\"b\",\"f\":\"c\"}"),
                                  {QStringLiteral("\"a\":\"b")}},
                      PatternCase{"DotMatchesLineBreaks",
                                  QStringLiteral("<(.*?)>"),
                                  QStringLiteral("<a\r\nb>"),
                                  {QStringLiteral("a\r\nb")}},
                      PatternCase{"CaseCounts",
                                  QStringLiteral("\"Model\":\"(.*?)\""),
                                  QStringLiteral("\"model\":\"A\""),
                                  {}},
                      PatternCase{"NextSearchStartsAfterTheMatch",
                                  QStringLiteral("x(.*?)x"),
                                  QStringLiteral("x1x2x3x"),
                                  {QStringLiteral("1"), QStringLiteral("3")}},
                      PatternCase{"TextBeyondLatin1",
                                  QStringLiteral("\"e\":\"(.*?)\""),
                                  QStringLiteral("\"e\":\"Зміна ’24\""),
                                  {QStringLiteral("Зміна ’24")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnswerPattern, GivesTheWholeMatchFirstAndEmptyForAGroupThatDidNotTakePart) {
  const QList<QStringList> matches = AnswerPattern(QStringLiteral("a(b)?(c)")).matches("ac");
  ASSERT_EQ(matches.size(), 1);
  EXPECT_EQ(matches[0], (QStringList{"ac", "", "c"}));
}

TEST(AnswerPattern, AnEmptyMatchStillMovesTheSearchOn) {
  EXPECT_EQ(AnswerPattern(QStringLiteral("x*")).matches("ab").size(), 3);
}

TEST(AnswerPattern, ABadPatternIsAnError) {
  EXPECT_THROW(AnswerPattern(QStringLiteral("(unclosed")), Error);
}

}  // namespace
}  // namespace tw::link

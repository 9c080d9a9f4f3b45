#include <gtest/gtest.h>

#include "link/plu_answers.h"

namespace tw::link {
namespace {

TEST(PluWriteErrors, EachErrorObjectGivesOneSummaryLine) {
  struct Case {
    const char* answers;
    const char* lines;
  } cases[] = {
      {"", ""},
      {R"([{"Code":12,"err":{"e":"bad","f":"Bad price"}}])", " код № 12, ошибка  Bad price\r\n"},
      // Accepted codes around an error stay out of its code text.
      {R"([{"Code":13},{"Code":12,"err":{"e":"x","f":"Bad"}},{"Code":15}])",
       " код № 12, ошибка  Bad\r\n"},
      {R"([{"Code":1,"err":{"e":"a","f":"A"}}][{"Code":2,"err":{"e":"b","f":"B"}}])",
       " код № 1, ошибка  A\r\n код № 2, ошибка  B\r\n"},
      {R"([{"Code":13,"Name":"ok"}])", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pluWriteErrorLines(QString::fromUtf8(c.answers)), QString::fromUtf8(c.lines))
        << c.answers;
}

TEST(RegisterCodesOfAnswer, EachCodeMemberUpToTheNextComma) {
  EXPECT_EQ(RegisterCodes(R"([{"Code":100,"Name":"a"},{"Code":7,"Name":"b"}])"),
            QStringList({"100", "7"}));
  EXPECT_TRUE(RegisterCodes("[]").isEmpty());
}

}  // namespace
}  // namespace tw::link

#include "link/plu_answers.h"

#include <gtest/gtest.h>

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
      // Read as JSON: braces in a name or a nested member stand between the code and its error.
      {R"([{"Code":13},{"Code":14,"Name":"Сок {1л}","err":{"e":"y","f":"No Dep"}}])",
       " код № 14, ошибка  No Dep\r\n"},
      {R"([{"Code":15,"x":{"a":{}},"err":{"e":"y","f":"F"}},{"Code":16,"err":{"f":"G"}}])",
       " код № 15, ошибка  F\r\n код № 16, ошибка  G\r\n"},
      {R"([{"err":{"f":"E \"q\""},"Code":17},{"Code":18,"err":"boom"},{"err":{"e":1}}])",
       " код № 17 ошибка  E \\\"q\\\"\r\n код № 18, ошибка  boom\r\n код №  ошибка  {\"e\":1}\r\n"},
      // An answer that is no JSON is still searched by the pattern.
      {R"({"Code":1,"err":{"e":"a","f":"A"} and more)", " код № 1, ошибка  A\r\n"},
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

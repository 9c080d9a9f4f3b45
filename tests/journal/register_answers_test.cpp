#include <gtest/gtest.h>

#include <QPushButton>
#include <tuple>

#include "tests/app/app_fixture.h"
#include "tests/journal/journal_support.h"
#include "tests/journal/model_register.h"

namespace tw::test {
namespace {

QStringList shown(const AppFixture& app) {
  QStringList out;
  for (const auto& m : app.dialogs.messages) out << m.title + ": " + m.text;
  return out;
}

void expectWhatTheRegisterHolds(const TestDatabase& db, const ModelRegister& model) {
  EXPECT_EQ(rowsOf(db, ModelRegister::kDaysSql), model.expectedDays());
  EXPECT_EQ(rowsOf(db, ModelRegister::kDocumentsSql), model.expectedDocuments());
  EXPECT_EQ(rowsOf(db, ModelRegister::kLinesSql), model.expectedLines());
}

enum class OpenDay { InFullAnswer, InLastDayAnswer, InBoth };

void PrintTo(OpenDay open, std::ostream* os) {
  const char* text[] = {"open day in the full answer", "open day in the last-day answer",
                        "open day in both answers"};
  *os << text[int(open)];
}

using Answers = std::tuple<bool /*byte-order mark*/, OpenDay, bool /*closing has a number*/>;

std::string caseName(const Answers& answers) {
  const char* open[] = {"OpenDayInFullAnswer", "OpenDayInLastDayAnswer", "OpenDayInBothAnswers"};
  return std::string(std::get<0>(answers) ? "ByteOrderMark_" : "Plain_") +
         open[int(std::get<1>(answers))] +
         (std::get<2>(answers) ? "_ZReportNumbered" : "_ZReportUnnumbered");
}

class TwoUpdates : public ::testing::TestWithParam<Answers> {};

// Between the updates the day that was open closes, and the next one closes and another opens:
// the second update must add exactly what the first could not have.
TEST_P(TwoUpdates, EachLeavesTheDatabaseHoldingTheRegistersClosedDays) {
  useKyivTime();
  const auto [mark, open, numbered] = GetParam();
  ModelRegister model({.byteOrderMark = mark,
                       .closingHasNumber = numbered,
                       .openInFullAnswer = open != OpenDay::InLastDayAnswer,
                       .openInLastDayAnswer = open != OpenDay::InFullAnswer});
  model.closeDay(4);
  model.closeDay(0);
  model.closeDay(5);
  model.openDay(2);
  FakeRegister reg;
  model.serve(reg);
  AppFixture app(
      QString("INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '%1', 'p');").arg(reg.address()));

  runUpdate(app.form1());
  {
    SCOPED_TRACE("first update");
    expectWhatTheRegisterHolds(app.db, model);
    EXPECT_EQ(shown(app), QStringList({"РРО «ТІЛВАЙЗ»: завершено"}));
  }

  model.closeDay(3);
  model.closeDay(4);
  model.openDay(1);
  app.dialogs.messages.clear();
  runUpdate(app.form1());
  {
    SCOPED_TRACE("second update");
    expectWhatTheRegisterHolds(app.db, model);
    EXPECT_EQ(shown(app), QStringList({"РРО «ТІЛВАЙЗ»: завершено"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Registers, TwoUpdates,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(OpenDay::InFullAnswer,
                                                              OpenDay::InLastDayAnswer,
                                                              OpenDay::InBoth),
                                            ::testing::Bool()),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace tw::test

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <memory>

#include "tests/journal/journal_support.h"
#include "tests/journal/model_register.h"

namespace tw::test {
namespace {

// Three closed days (the second without documents) and one still open, which the register names
// only in its last-day answer, so a later update finds no new fiscal day.
std::unique_ptr<ModelRegister> registerWithThreeDays(bool closingHasNumber) {
  auto model = std::make_unique<ModelRegister>(
      ModelRegister::Options{.closingHasNumber = closingHasNumber, .openInLastDayAnswer = true});
  model->closeDay(3);
  model->closeDay(0);
  model->closeDay(4);
  model->openDay(1);
  return model;
}

int rowsWritten(const ModelRegister& model) {
  return int(model.expectedDays().size() + model.expectedDocuments().size() +
             model.expectedLines().size());
}

struct KillPoint {
  bool closingHasNumber;
  int insert;  // the row insert the first update dies at; one past the last: it ends normally
  bool killed;
};

void PrintTo(const KillPoint& p, std::ostream* os) {
  *os << (p.closingHasNumber ? "numbered " : "") << p.insert;
}

std::vector<KillPoint> killPoints() {
  std::vector<KillPoint> points;
  for (bool numbered : {false, true}) {
    const int rows = rowsWritten(*registerWithThreeDays(numbered));
    for (int insert = 1; insert <= rows + 1; ++insert)
      points.push_back({numbered, insert, insert <= rows});
  }
  return points;
}

struct ChildRun {
  bool finished = false;
  bool killed = false;
  int exitCode = -1;
  QStringList shown;
};

// One "Обновить" of the program in a process of its own on the database in `folder`.
ChildRun runChild(const QString& folder, int killAt) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/journal_kill_child"),
              {folder, QString::number(killAt)});
  ChildRun run;
  run.finished = child.waitForFinished(120000);
  run.killed = child.exitStatus() == QProcess::CrashExit;
  run.exitCode = child.exitCode();
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  run.shown = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return run;
}

class KilledUpdate : public ::testing::TestWithParam<KillPoint> {};

TEST_P(KilledUpdate, TheNextUpdateLosesNothingAndDuplicatesNothing) {
  useKyivTime();
  const KillPoint& p = GetParam();
  const std::unique_ptr<ModelRegister> model = registerWithThreeDays(p.closingHasNumber);
  FakeRegister reg;
  model->serve(reg);
  TestDatabase db;
  db.exec(
      QString("INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '%1', 'p');").arg(reg.address()));

  const ChildRun first = runChild(db.folder(), p.insert);
  ASSERT_TRUE(first.finished);
  ASSERT_EQ(first.killed, p.killed) << first.exitCode;
  if (!p.killed) EXPECT_EQ(first.shown, QStringList({"РРО «ТІЛВАЙЗ»: завершено"}));

  const ChildRun next = runChild(db.folder(), 0);
  ASSERT_TRUE(next.finished);
  ASSERT_FALSE(next.killed);
  EXPECT_EQ(next.exitCode, 0);
  // After a whole first update the register has no new day, and nothing is left to read.
  EXPECT_EQ(next.shown,
            QStringList({p.killed ? "РРО «ТІЛВАЙЗ»: завершено" : "РРО «ТІЛВАЙЗ»: нет данных"}));
  EXPECT_EQ(rowsOf(db, ModelRegister::kDaysSql), model->expectedDays());
  EXPECT_EQ(rowsOf(db, ModelRegister::kDocumentsSql), model->expectedDocuments());
  EXPECT_EQ(rowsOf(db, ModelRegister::kLinesSql), model->expectedLines());
}

INSTANTIATE_TEST_SUITE_P(AtEveryInsert, KilledUpdate, ::testing::ValuesIn(killPoints()),
                         [](const auto& info) {
                           return std::string(info.param.closingHasNumber ? "Numbered" : "Plain") +
                                  "Insert" + std::to_string(info.param.insert);
                         });

}  // namespace
}  // namespace tw::test

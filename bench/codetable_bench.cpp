// Speed of the register's code table at full size: a read's parse until its last record is in the
// grid, and the request bodies of a write.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSet>
#include <QString>

#include "codetable/codegridmodel.h"
#include "link/plu_batches.h"
#include "link/plu_parse.h"

namespace {

constexpr int kRecords = 15000;

QString registerAnswer() {
  QString answer = QStringLiteral("[");
  for (int i = 1; i <= kRecords; ++i) {
    if (i > 1) answer += QLatin1Char(',');
    answer += QStringLiteral(
                  "{\"Code\":%1,\"Name\":\"Молоко \\\"Ферма\\\" 2,5% %1\",\"Price\":%1.50,"
                  "\"Dep\":1,\"Grp\":2,\"Tax\":1,\"Qty\":0.000,\"Flg\":0,\"BarCode\":48200%2}")
                  .arg(i)
                  .arg(i, 8, 10, QLatin1Char('0'));
  }
  return answer + QLatin1Char(']');
}

// From the decoded answer to the last record in the grid, through the pool task and the queued
// hand-over to this (the UI) thread, as a read does it.
void BM_ParseAndPlace(benchmark::State& state) {
  const QString answer = registerAnswer();
  tw::CodeGridModel grid;
  tw::link::PluParseStop stop;
  for (auto _ : state) {
    state.PauseTiming();
    grid.setGridRowCount(tw::CodeGridModel::kInitialRows);
    grid.clearRows();
    state.ResumeTiming();
    bool complete = false;
    const auto task =
        tw::link::startPluParseTask(answer, stop.renew(), [&](const tw::link::PluHandOver& step) {
          tw::link::placePluRows(grid, step);
          complete = step.complete;
        });
    while (!complete) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    task->wait();
  }
  if (grid.cell(0, 14999) != QStringLiteral("14999")) state.SkipWithError("the grid is not full");
}
BENCHMARK(BM_ParseAndPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every batch of a write of a 15,000-row table, half of whose codes the register holds.
void BM_BuildWriteBodies(benchmark::State& state) {
  tw::CodeGridModel grid;
  grid.setGridRowCount(kRecords + 1);
  QStringList registerCodes;
  for (int row = 1; row <= kRecords; ++row) {
    const QString code = QString::number(row);
    const QStringList cells = {code,
                               QStringLiteral("Молоко \"Ферма\" 2,5% ") + code,
                               code + QStringLiteral(",50"),
                               "1",
                               "2",
                               "1",
                               "0,000",
                               "0",
                               QStringLiteral("48200%1").arg(row, 8, 10, QLatin1Char('0'))};
    for (int col = 0; col < cells.size(); ++col) grid.setCell(col, row, cells[col]);
    if (row % 2 == 0) registerCodes.append(code);
  }
  qsizetype bytes = 0;
  for (auto _ : state) {
    tw::link::PluWriteBatches batches(grid, registerCodes, true);
    while (!batches.atEnd()) {
      const tw::link::PluWriteBatch batch = batches.next();
      bytes += batch.NewItems.toUtf8().size() + batch.ExistingItems.toUtf8().size();
    }
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_BuildWriteBodies)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

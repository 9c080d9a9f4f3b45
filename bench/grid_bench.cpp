// Speed of the code grid's bulk operations at the size a register read leaves: 15,000 rows.
#include <benchmark/benchmark.h>

#include <QString>
#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "codetable/clipboardtext.h"
#include "codetable/codegridmodel.h"
#include "codetable/codesort.h"

namespace {

constexpr int kRows = 15000;

void fillShuffled(tw::CodeGridModel& grid, const std::vector<int>& codes) {
  grid.setGridRowCount(kRows);
  for (int i = 0; i < int(codes.size()); ++i) {
    const int row = i + 1;
    grid.setCell(0, row, QString::number(codes[i]));
    grid.setCell(1, row, QStringLiteral("Товар %1").arg(codes[i]));
    grid.setCell(2, row, QStringLiteral("12.50"));
    grid.setCell(3, row, QStringLiteral("1"));
  }
}

void BM_SortShuffledCodes(benchmark::State& state) {
  std::vector<int> codes(kRows - 1);
  std::iota(codes.begin(), codes.end(), 1);
  std::shuffle(codes.begin(), codes.end(), std::mt19937(7));
  tw::CodeGridModel grid;
  for (auto _ : state) {
    state.PauseTiming();
    fillShuffled(grid, codes);
    state.ResumeTiming();
    tw::sortCodeTable(grid);
  }
}
BENCHMARK(BM_SortShuffledCodes)->Unit(benchmark::kMillisecond);

void BM_PasteClipboardText(benchmark::State& state) {
  QString text;
  for (int i = 1; i < kRows; ++i) {
    text += QStringLiteral("%1\tТовар %1\t12.50\t1\t1\t1\t0\t0\t4820000%1\r\n").arg(i);
  }
  tw::CodeGridModel grid;
  grid.setGridRowCount(kRows);
  for (auto _ : state) tw::pasteText(grid, 1, 0, text);
}
BENCHMARK(BM_PasteClipboardText)->Unit(benchmark::kMillisecond);

void BM_ClearFullGrid(benchmark::State& state) {
  tw::CodeGridModel grid;
  grid.setGridRowCount(kRows);
  const QString name = QStringLiteral("Товар");
  for (auto _ : state) {
    state.PauseTiming();
    for (int row = 1; row < kRows; ++row) {
      for (int col = 0; col < grid.gridColumnCount(); ++col) {
        grid.setCell(col, row, name + QString::number(row));
      }
    }
    state.ResumeTiming();
    grid.clearRows();
  }
}
BENCHMARK(BM_ClearFullGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

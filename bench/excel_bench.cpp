// Speed of the code table's workbook exchange at the size a load leaves: 15,000 rows of 9 columns.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "codetable/codegridmodel.h"
#include "codetable/excel/gridexcel.h"
#include "codetable/shellsort.h"

namespace {

constexpr int kRows = 15000;

void fillShuffled(tw::CodeGridModel& grid) {
  std::vector<int> codes(kRows - 1);
  std::iota(codes.begin(), codes.end(), 1);
  std::shuffle(codes.begin(), codes.end(), std::mt19937(7));
  grid.setGridRowCount(kRows);
  for (int i = 0; i < int(codes.size()); ++i) {
    const int row = i + 1;
    const QStringList texts{QString::number(codes[i]),
                            QStringLiteral("Товар %1").arg(codes[i]),
                            QStringLiteral("12.50"),
                            QStringLiteral("1"),
                            QStringLiteral("2"),
                            QStringLiteral("1"),
                            QStringLiteral("0"),
                            QStringLiteral("0"),
                            QStringLiteral("48200000%1").arg(codes[i], 5, 10, QLatin1Char('0'))};
    for (int col = 0; col < texts.size(); ++col) grid.setCell(col, row, texts[col]);
  }
}

void BM_SaveFullGrid(benchmark::State& state) {
  QTemporaryDir dir;
  tw::CodeGridModel grid;
  fillShuffled(grid);
  for (auto _ : state) {
    benchmark::DoNotOptimize(tw::SaveGridToExcel(grid, QStringLiteral("RRO"),
                                                 dir.filePath(QStringLiteral("codes.xlsx"))));
  }
}
BENCHMARK(BM_SaveFullGrid)->Unit(benchmark::kMillisecond);

void BM_LoadAndSortFullGrid(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("codes.xlsx"));
  {
    tw::CodeGridModel grid;
    fillShuffled(grid);
    tw::SaveGridToExcel(grid, QStringLiteral("RRO"), file);
  }
  tw::CodeGridModel grid;
  for (auto _ : state) {
    tw::LoadGridFromExcel(grid, file);
    tw::shellSortRows(grid, 0, 1, grid.gridRowCount() - 1);
  }
}
BENCHMARK(BM_LoadAndSortFullGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

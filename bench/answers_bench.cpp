// Speed of the answer patterns on crafted answers in which a backtracking search would scan from
// every position to the end: the cost grows with the answer's length, not with its square.
#include <benchmark/benchmark.h>

#include <QString>

#include "link/pattern.h"
#include "link/plu_answers.h"

namespace {

void BM_HeaderLinesOfRepeatedOpenings(benchmark::State& state) {
  const QString answer = QStringLiteral("{\"id\":").repeated(state.range(0) / 6);
  const tw::link::AnswerPattern pattern(
      QStringLiteral("{\"id\":(.*?),\"Param\":(.*?),\"Line\":\"(.*?)\"}"));
  for (auto _ : state) benchmark::DoNotOptimize(pattern.matches(answer));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HeaderLinesOfRepeatedOpenings)->Arg(10000)->Arg(100000)->Arg(1000000);

void BM_WriteErrorsOfRepeatedOpenings(benchmark::State& state) {
  const QString answer = QStringLiteral("{\"Code\":\"err\":{").repeated(state.range(0) / 15);
  for (auto _ : state) benchmark::DoNotOptimize(tw::link::pluWriteErrorLines(answer));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteErrorsOfRepeatedOpenings)->Arg(10000)->Arg(100000)->Arg(1000000);

void BM_StateMessagesOfRepeatedOpenings(benchmark::State& state) {
  const QString answer = QStringLiteral("{\"e\":\"x").repeated(state.range(0) / 7);
  const tw::link::AnswerPattern pattern(QStringLiteral("{\"e\":\"(.*?)\"}"));
  for (auto _ : state) benchmark::DoNotOptimize(pattern.matches(answer));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StateMessagesOfRepeatedOpenings)->Arg(10000)->Arg(100000)->Arg(1000000);

// A real code table's codes, one match per record: 15000 records.
void BM_RegisterCodesOfAFullTable(benchmark::State& state) {
  QString answer = QStringLiteral("[");
  for (int i = 1; i <= 15000; ++i)
    answer += QStringLiteral("{\"Code\":%1,\"Name\":\"Молоко %1\",\"Price\":1.50},").arg(i);
  answer += QLatin1Char(']');
  for (auto _ : state) benchmark::DoNotOptimize(tw::link::RegisterCodes(answer));
}
BENCHMARK(BM_RegisterCodesOfAFullTable);

}  // namespace

BENCHMARK_MAIN();

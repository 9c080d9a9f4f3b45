#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QtGlobal>
#include <optional>
#include <type_traits>

#include "core/heapreuse.h"
#include "core/localzone.h"

namespace tw::bench {

// The heap in use: large blocks are mapped apart from the arenas, so both count.
inline size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Runs the benchmarks named on the command line as the program runs: the time zone pinned and
// freed memory kept for reuse as at its start, and with App a Qt application (offscreen unless a
// platform is named), which text layout and windows need.
template <typename App = void>
int runBenchmarks(int argc, char** argv) {
  pinLocalTimeZone();
  keepFreedMemoryForReuse();
  if constexpr (!std::is_void_v<App>) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  std::optional<std::conditional_t<std::is_void_v<App>, int, App>> app;
  if constexpr (!std::is_void_v<App>) app.emplace(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tw::bench

// Start-up of the whole program on three years of two registers (bench/salesdb.h) against the
// same start on a database with the registers alone: building the window and its database
// module until the window has shown. The start's backup runs on the pool as in the program and is
// waited for outside the timing. "heap_MB" is what the started program holds; run one size per
// process (--benchmark_filter=.../1000000) for its peak resident size, "peak_rss_MB".
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>

#include "app/program.h"
#include "bench/benchmain.h"
#include "bench/quietdialogs.h"
#include "bench/salesdb.h"

namespace {

void BM_WindowStart(benchmark::State& state) {
  const QString folder = tw::bench::salesFolder(int(state.range(0)));
  // The program runs in its own folder, whose database the start packs into Arch/.
  const QString saved = QDir::currentPath();
  QDir::setCurrent(folder);
  double held = 0;
  tw::bench::QuietDialogs dialogs;  // boxes the start may show are counted, not shown
  tw::Dialogs::install(&dialogs);
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    tw::Environment env;
    env.settings = tw::Settings::fresh();
    env.executableFolder = folder;
    env.backupInBackground = true;
    env.startDetached = [](const QString&, const QString&) {};
    env.openExternal = [](const QString&) {};
    env.quit = [] {};
    env.pause = [](int) {};
    auto program = std::make_unique<tw::Program>(std::move(env));
    program->form1().show();
    QApplication::processEvents();
    state.PauseTiming();
    held = double(mallinfo2().uordblks - before);
    program->form1().waitForBackup();
    program.reset();
    QDir(folder + QStringLiteral("/Arch")).removeRecursively();
    state.ResumeTiming();
  }
  QDir::setCurrent(saved);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  tw::Dialogs::install(nullptr);
  state.counters["boxes"] = double(dialogs.shown.size());
  if (!dialogs.shown.isEmpty()) state.SetLabel(dialogs.shown.first().toStdString());
  state.counters["heap_MB"] = held / (1024 * 1024);
  state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
}

}  // namespace

BENCHMARK(BM_WindowStart)
    ->Arg(0)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
  return tw::bench::runBenchmarks<QApplication>(argc, argv);
}

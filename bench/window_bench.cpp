// Start-up of the whole program on three years of two registers (bench/salesdb.h) against the
// same start on a database with the registers alone: building the window and its database
// module until the window has shown. The start's backup runs on the pool as in the program and is
// waited for outside the timing. "heap_MB" is what the started program holds; run one size per
// process (--benchmark_filter=.../1000000) for its peak resident size, "peak_rss_MB".
// BM_WindowFilled goes on until the sales grids have their rows, read while the window shows.
// BM_ProcessStart is the whole launch: a new process of this program, from its start until the
// window has shown, Qt's own start included.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <cstdio>
#include <cstring>

#include "app/program.h"
#include "bench/benchmain.h"
#include "bench/quietdialogs.h"
#include "bench/salesdb.h"
#include "store/form2.h"

namespace {

tw::Environment benchEnvironment(const QString& folder) {
  tw::Environment env;
  env.settings = tw::Settings::fresh();
  env.executableFolder = folder;
  env.backupInBackground = true;
  env.readAhead = true;
  env.startDetached = [](const QString&, const QString&) {};
  env.openExternal = [](const QString&) {};
  env.quit = [] {};
  env.pause = [](int) {};
  return env;
}

// Ends a started program as closing does: the start's backup finished, its archive removed.
void endProgram(std::unique_ptr<tw::Program>& program, const QString& folder) {
  program->form1().waitForBackup();
  program.reset();
  QDir(folder + QStringLiteral("/Arch")).removeRecursively();
}

// The child of BM_ProcessStart: starts as the program does, says "shown" once the window has
// shown, then finishes the start's backup and ends.
int childStart(int argc, char** argv, int lines) {
  tw::pinLocalTimeZone();
  tw::keepFreedMemoryForReuse();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString folder = tw::bench::salesFolder(lines);
  QDir::setCurrent(folder);
  tw::bench::QuietDialogs dialogs;
  tw::Dialogs::install(&dialogs);
  auto program = std::make_unique<tw::Program>(benchEnvironment(folder));
  program->form1().show();
  QApplication::processEvents();
  std::fputs("shown\n", stdout);
  std::fflush(stdout);
  endProgram(program, folder);
  tw::Dialogs::install(nullptr);
  return 0;
}

void BM_ProcessStart(benchmark::State& state) {
  tw::bench::salesFolder(int(state.range(0)));  // made before the timing
  for (auto _ : state) {
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child-start=%1").arg(state.range(0))});
    while (!child.canReadLine() && child.waitForReadyRead(60000)) {
    }
    const qint64 shown = timer.nsecsElapsed();
    state.SetIterationTime(double(shown) / 1e9);
    if (!child.readLine().startsWith("shown")) state.SkipWithError("the child did not start");
    state.PauseTiming();
    child.waitForFinished(120000);
    state.ResumeTiming();
  }
}

// From the start until the grids over the register's sales have their rows, which are read while
// the window shows.
void BM_WindowFilled(benchmark::State& state) {
  const QString folder = tw::bench::salesFolder(int(state.range(0)));
  const QString saved = QDir::currentPath();
  QDir::setCurrent(folder);
  tw::bench::QuietDialogs dialogs;
  tw::Dialogs::install(&dialogs);
  for (auto _ : state) {
    auto program = std::make_unique<tw::Program>(benchEnvironment(folder));
    program->form1().show();
    tw::store::TForm2& m = program->form2();
    QEventLoop loop;
    for (tw::store::Query* q : {&m.qry_rep, &m.qry_k, &m.qry_pz})
      QObject::connect(q, &tw::store::Query::afterOpen, &loop, [&] {
        if (!m.qry_rep.isPending() && !m.qry_k.isPending() && !m.qry_pz.isPending()) loop.quit();
      });
    if (m.qry_rep.isPending() || m.qry_k.isPending() || m.qry_pz.isPending()) loop.exec();
    state.PauseTiming();
    endProgram(program, folder);
    state.ResumeTiming();
  }
  QDir::setCurrent(saved);
  tw::Dialogs::install(nullptr);
}

void BM_WindowStart(benchmark::State& state) {
  const QString folder = tw::bench::salesFolder(int(state.range(0)));
  // The program runs in its own folder, whose database the start packs into Arch/.
  const QString saved = QDir::currentPath();
  QDir::setCurrent(folder);
  double held = 0;
  tw::bench::QuietDialogs dialogs;  // boxes the start may show are counted, not shown
  tw::Dialogs::install(&dialogs);
  for (auto _ : state) {
    const size_t before = tw::bench::heapInUse();
    auto program = std::make_unique<tw::Program>(benchEnvironment(folder));
    program->form1().show();
    QApplication::processEvents();
    state.PauseTiming();
    held = double(tw::bench::heapInUse() - before);
    endProgram(program, folder);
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

void sizes(benchmark::internal::Benchmark* b) {
  for (int lines : {0, 10'000, 100'000, 1'000'000}) b->Arg(lines);
}

BENCHMARK(BM_WindowStart)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowFilled)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessStart)
    ->Apply(sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

int main(int argc, char** argv) {
  if (argc > 1 && std::strncmp(argv[1], "--child-start=", 14) == 0)
    return childStart(argc, argv, std::atoi(argv[1] + 14));
  return tw::bench::runBenchmarks<QApplication>(argc, argv);
}

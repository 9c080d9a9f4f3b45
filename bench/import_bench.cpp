// "Обновить" through the whole program, window shown on the journal page, against a register that
// holds sixty closed days of 300 documents: the seconds each day takes to store, from the first to
// the sixtieth, beside a database that already holds years of other registers' sales (bench/
// salesdb.h). A day's time runs from its journal request to the next day's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "app/program.h"
#include "bench/benchmain.h"
#include "bench/quietdialogs.h"
#include "bench/salesdb.h"
#include "tests/fake/fake_register.h"
#include "tests/journal/model_register.h"

namespace {

constexpr int kDays = 60;
constexpr int kDocumentsADay = 300;

// A copy of the sales database with register TK1 first in the register list.
class Folder {
 public:
  explicit Folder(int lines, const QString& address) {
    QDir(dir_.path()).mkpath(QStringLiteral("bazes"));
    const QString path = dir_.filePath(QStringLiteral("bazes/bazess.db"));
    QFile::copy(tw::bench::salesFolder(lines) + QStringLiteral("/bazes/bazess.db"), path);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    const QByteArray sql = QStringLiteral(
                               "INSERT INTO tb_zn (id_zn, zn, ip, pass) VALUES "
                               "(0, 'TK1', '%1', 'p')")
                               .arg(address)
                               .toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

void BM_ImportSixtyDays(benchmark::State& state) {
  tw::test::ModelRegister model({});
  for (int day = 0; day < kDays; ++day) model.closeDay(kDocumentsADay);
  tw::test::FakeRegister reg;
  QMutex mutex;
  std::vector<qint64> asked;  // when each day's journal was asked for
  QElapsedTimer clock;
  reg.setResponder([&](const tw::test::ReceivedRequest& r) {
    if (r.target.startsWith("/cgi/ejourn")) {
      QMutexLocker lock(&mutex);
      asked.push_back(clock.nsecsElapsed());
    }
    return std::optional(model.respond(r));
  });
  tw::bench::QuietDialogs dialogs;
  tw::Dialogs::install(&dialogs);
  std::vector<double> perDay;
  for (auto _ : state) {
    state.PauseTiming();
    Folder folder(int(state.range(0)), reg.address());
    const QString saved = QDir::currentPath();
    QDir::setCurrent(folder.path());
    tw::Environment env = tw::Environment::standard(tw::Settings::fresh());
    env.executableFolder = folder.path();
    env.quit = [] {};
    env.startDetached = [](const QString&, const QString&) {};
    env.openExternal = [](const QString&) {};
    auto program = std::make_unique<tw::Program>(std::move(env));
    tw::TForm1& f = program->form1();
    f.show();
    f.pgc1->setCurrentWidget(f.ts3);  // the journal page: its grids follow the import
    QTest::qWait(1);
    asked.clear();
    clock.start();
    state.ResumeTiming();

    f.Button2->click();
    QTest::qWaitFor([&] { return !f.updateRunning(); }, 3'600'000);

    state.PauseTiming();
    const qint64 end = clock.nsecsElapsed();
    {
      QMutexLocker lock(&mutex);
      asked.push_back(end);
      perDay.clear();
      for (size_t i = 1; i < asked.size(); ++i)
        perDay.push_back(double(asked[i] - asked[i - 1]) / 1e9);
    }
    f.waitForBackup();
    program.reset();
    QDir::setCurrent(saved);
    state.ResumeTiming();
  }
  tw::Dialogs::install(nullptr);
  if (perDay.size() != size_t(kDays)) {
    state.SkipWithError("not every day was asked for");
    return;
  }
  auto mean = [&](size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += perDay[i];
    return sum / double(to - from);
  };
  state.counters["first_5_days_s"] = mean(0, 5);
  state.counters["last_5_days_s"] = mean(kDays - 5, kDays);
  state.counters["slowest_day_s"] = *std::max_element(perDay.begin(), perDay.end());
  state.counters["boxes"] = double(dialogs.shown.size());
}

}  // namespace

BENCHMARK(BM_ImportSixtyDays)
    ->Arg(0)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

int main(int argc, char** argv) {
  return tw::bench::runBenchmarks<QApplication>(argc, argv);
}

// The report window over the sales lines of one register: from a click on "по фильтру полный"
// to its first page painted in the preview, and the preview's time to show a page deep inside
// the report.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/program.h"
#include "app/reports/form3.h"
#include "app/reports/reportpreview.h"
#include "bench/benchmain.h"
#include "bench/quietdialogs.h"
#include "bench/salesdb.h"

namespace {

// A program folder with the schema, one register and `lines` sales lines, and the shipped
// templates in Report/; the program runs in it.
class Shop {
 public:
  // The order of the steps matters: templates and database are in place and the folder is current
  // before the program is built, so it starts in a finished installation.
  explicit Shop(int lines) {
    const QDir root(dir_.path());
    root.mkpath(QStringLiteral("bazes"));
    root.mkpath(QStringLiteral("Report"));
    const QDir shipped(QStringLiteral(TW_REPORT_DIR));
    for (const QString& name : shipped.entryList({QStringLiteral("*.fr3")}, QDir::Files))
      QFile::copy(shipped.filePath(name), root.filePath(QStringLiteral("Report/") + name));
    fill(root.filePath(QStringLiteral("bazes/bazess.db")), lines);
    QDir::setCurrent(dir_.path());
    tw::Dialogs::install(&dialogs_);
    tw::Environment env;
    env.settings = tw::Settings::fresh();
    env.executableFolder = dir_.path();
    // These hooks do nothing, so a call through them returns at once: no process started, nothing
    // opened, no pause waited out.
    env.startDetached = [](const QString&, const QString&) {};
    env.openExternal = [](const QString&) {};
    env.quit = [] {};
    env.pause = [](int) {};
    program = std::make_unique<tw::Program>(std::move(env));
    // A fixed window size keeps the painting work the same from run to run.
    program->form3().resize(1280, 960);
  }
  ~Shop() {
    // Members are destroyed in reverse order, so left to itself the program would outlive both the
    // dialogs and the temporary folder holding its database. The reset ends it while both still
    // exist.
    program.reset();
    tw::Dialogs::install(nullptr);
  }

  // The launch, until its first page has been painted.
  void launchFullReport() {
    tw::TForm1& f = program->form1();
    f.N23->trigger();
    // This thread has to keep handling events while the report is built. The 200 µs sleep stops
    // the loop from spinning and adds about that much to the measured time at most.
    while (f.task->state() != tw::Task::State::Finished) {
      QCoreApplication::processEvents();
      QThread::usleep(200);
    }
    // One more round handles events still queued when the task finished, before the preview is
    // examined.
    QCoreApplication::processEvents();
    tw::ReportPreview* preview = program->form3().frxPreview1;
    // A box or an empty preview means the launch failed, and its time would be meaningless, so the
    // run aborts.
    if (!dialogs_.shown.isEmpty()) qFatal("unexpected box: %s", qPrintable(dialogs_.shown.first()));
    if (preview->pageCount() == 0) qFatal("no pages shown");
    // repaint() paints before it returns, where update() would only queue it, so the painting
    // falls inside the timed call.
    preview->view->viewport()->repaint();
  }

  std::unique_ptr<tw::Program> program;

 private:
  static void fill(const QString& path, int lines) {
    sqlite3* db = tw::bench::createSchemaDatabase(path);
    // BEGIN here pairs with the COMMIT after the loop; without it every insert would be a
    // transaction of its own.
    sqlite3_exec(db,
                 "INSERT INTO tb_zn (zn, ip, pass) VALUES ('AA1', '10.0.0.1', '1');"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO tb_pr (di_pr, di_chek, data_pr, code_pr, name_pr, qty_pr, "
                       "price_pr, sum_pr, tax_pr, zn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1', 'AA1')",
                       -1, &st, nullptr);
    const QDateTime start(QDate(2016, 1, 1), QTime(8, 0));
    // Lines are 20 seconds apart, so 1,000,000 of them cover about 231 days from the start.
    for (int i = 0; i < lines; ++i) {
      // Codes run from 1000 to 1699 and repeat every 700 lines; the name follows from the code.
      const int code = 1000 + i % 700;
      const QByteArray time =
          start.addSecs(qint64(i) * 20).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
      const QByteArray name = QStringLiteral("Товар номер %1").arg(code).toUtf8();
      const QByteArray codeText = QByteArray::number(code);
      sqlite3_bind_double(st, 1, code);
      sqlite3_bind_int(st, 2, i / 5 + 1);
      sqlite3_bind_text(st, 3, time.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, codeText.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 5, name.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 6, 1 + i % 3);
      sqlite3_bind_double(st, 7, 2.5);
      sqlite3_bind_double(st, 8, 2.5 * (1 + i % 3));
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  QTemporaryDir dir_;
  tw::bench::QuietDialogs dialogs_;
};

void BM_ClickToFirstPage(benchmark::State& state) {
  Shop shop(int(state.range(0)));
  // The shop is built once, outside the timing, so later iterations launch the report again in the
  // same running program.
  for (auto _ : state) shop.launchFullReport();
  state.counters["pages"] = shop.program->form3().frxPreview1->pageCount();
}
BENCHMARK(BM_ClickToFirstPage)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(BM_ClickToFirstPage)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

// Pages are shown one after another far apart, each painted afresh.
void BM_ShowPage(benchmark::State& state) {
  Shop shop(int(state.range(0)));
  shop.launchFullReport();
  tw::ReportPreview* preview = shop.program->form3().frxPreview1;
  const int pages = preview->pageCount();
  // The step of 997 is prime, so no page repeats until all have been shown, unless the page count
  // is a multiple of 997. With 5000 pages the order is 999, 1996, 2993, 3990, 4987, 984. The
  // launch has already ruled out zero pages, which keeps the remainder valid.
  int page = std::min(999, pages - 1);
  for (auto _ : state) {
    preview->view->showPage(page);
    preview->view->viewport()->repaint();
    page = (page + 997) % pages;
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ShowPage)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The forms are widgets, which need a QApplication rather than a QCoreApplication.
  return tw::bench::runBenchmarks<QApplication>(argc, argv);
}

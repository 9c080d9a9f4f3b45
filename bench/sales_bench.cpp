// The sales page and the database module on three years of two registers, at 10,000, 100,000 and
// 1,000,000 sales lines (bench/salesdb.h), each beside a plain sqlite3_step loop over the same
// statement. "bytes_per_row" is the heap an open result holds per row of its view, beyond what
// showing a screen of it adds ("on_screen_KB").
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <vector>

#include "bench/benchmain.h"
#include "bench/nohost.h"
#include "bench/salesdb.h"
#include "store/form2.h"

namespace {

using tw::store::Query;

const QString kPeriodText = QStringLiteral(
    "select * from tb_pr WHERE data_pr BETWEEN :datN and :datK and zn=:zn and di_pr IS NOT NULL");
constexpr int kLineFields = 11;  // declared on the sales query
const QDateTime kFrom(QDate(2016, 1, 1), QTime(0, 0));
const QDateTime kTo(QDate(2030, 12, 31), QTime(23, 59, 59));

struct Module {
  explicit Module(int lines) : folder(tw::bench::salesFolder(int(lines))) {
    form.FormCreate(folder, host);
  }
  QString folder;
  tw::bench::NoHost host;
  tw::store::TForm2 form{QByteArray(32, 'k')};
};

// The sales page's "Применить" over the whole period, as the page builds it; the program opens
// it ahead.
void applyPeriod(Query& q, bool ahead = false) {
  using P = tw::store::Param::Type;
  q.close();
  q.setSQL(kPeriodText);
  q.paramByName(QStringLiteral("datN")).setType(P::DateTime);
  q.paramByName(QStringLiteral("datK")).setType(P::DateTime);
  q.paramByName(QStringLiteral("datN")).setValue(kFrom);
  q.paramByName(QStringLiteral("datK")).setValue(kTo);
  ahead ? q.openAhead() : q.open();
}

// What a grid of 40 rows asks for.
void readScreen(Query& q, int top) {
  for (int row = top; row < top + 40 && row < q.recordCount(); ++row)
    for (int f = 0; f < q.fieldCount(); ++f) benchmark::DoNotOptimize(q.valueAt(row, f));
}

// Reading every row of the result as a report does: first/next and every field's value.
qint64 readAll(Query& q) {
  qint64 rows = 0;
  for (q.first(); !q.eof(); q.next()) {
    for (int f = 0; f < q.fieldCount(); ++f) benchmark::DoNotOptimize(q.field(f).value());
    ++rows;
  }
  return rows;
}

// The same statement stepped and every value read as SQLite returns it; the rows.
qint64 plainLoop(sqlite3* db) {
  const QByteArray sql = kPeriodText.toUtf8();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
  sqlite3_bind_text(st, 1, "2016-01-01 00:00:00", -1, SQLITE_STATIC);
  sqlite3_bind_text(st, 2, "2030-12-31 23:59:59", -1, SQLITE_STATIC);
  const QByteArray zn = tw::bench::activeRegister().toUtf8();
  sqlite3_bind_text(st, 3, zn.constData(), -1, SQLITE_TRANSIENT);
  qint64 rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      if (sqlite3_column_type(st, c) == SQLITE_TEXT)
        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      else
        benchmark::DoNotOptimize(sqlite3_column_double(st, c));
    }
    ++rows;
  }
  sqlite3_finalize(st);
  return rows;
}

void BM_PlainStepLoop(benchmark::State& state) {
  Module module(int(state.range(0)));
  qint64 rows = 0;
  for (auto _ : state) rows = plainLoop(module.form.con_tb.handle());
  state.counters["rows"] = double(rows);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The open and a report's read of every value, each beside a plain loop run just before it: this
// machine's speed drifts by more than the difference looked for. Ratios are medians of the pairs.
void BM_SalesReadyRatio(benchmark::State& state) {
  Module module(int(state.range(0)));
  Query& q = module.form.qry_rep;
  std::vector<double> plain, open, read, openRatio, readRatio;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    plainLoop(module.form.con_tb.handle());
    const double p = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    applyPeriod(q);
    const double o = double(timer.nsecsElapsed()) / 1e6;
    readAll(q);
    const double r = double(timer.nsecsElapsed()) / 1e6;
    plain.push_back(p);
    open.push_back(o);
    read.push_back(r);
    openRatio.push_back(o / p);
    readRatio.push_back(r / p);
  }
  state.counters["plain_ms"] = median(plain);
  state.counters["open_ms"] = median(open);
  state.counters["read_ms"] = median(read);
  state.counters["open_x"] = median(openRatio);
  state.counters["read_x"] = median(readRatio);
}

void BM_SalesFirstRows(benchmark::State& state) {
  Module module(int(state.range(0)));
  Query& q = module.form.qry_rep;
  for (auto _ : state) {
    applyPeriod(q);
    readScreen(q, 0);
  }
  state.counters["rows"] = q.recordCount();
}

// As the program does it: the grid shows the first rows while the rest are read.
void BM_SalesFirstRowsAhead(benchmark::State& state) {
  Module module(int(state.range(0)));
  Query& q = module.form.qry_rep;
  for (auto _ : state) {
    applyPeriod(q, true);
    QEventLoop loop;
    QObject::connect(&q, &Query::previewChanged, &loop, &QEventLoop::quit);
    QObject::connect(&q, &Query::afterOpen, &loop, &QEventLoop::quit);
    if (q.isPending() && q.previewCount() == 0) loop.exec();
    // The grid's columns are the declared fields; asking the field count would wait for the rows.
    for (int row = 0; row < 40 && row < q.previewCount(); ++row)
      for (int f = 0; f < kLineFields; ++f) benchmark::DoNotOptimize(q.previewValue(row, f));
    state.PauseTiming();
    q.close();
    state.ResumeTiming();
  }
}

void BM_SalesReadAll(benchmark::State& state) {
  Module module(int(state.range(0)));
  Query& q = module.form.qry_rep;
  qint64 rows = 0;
  for (auto _ : state) {
    applyPeriod(q);
    rows = readAll(q);
  }
  state.counters["rows"] = double(rows);
}

// A report's read alone, of a result just opened.
void BM_SalesTraverse(benchmark::State& state) {
  Module module(int(state.range(0)));
  Query& q = module.form.qry_rep;
  qint64 rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    applyPeriod(q);
    state.ResumeTiming();
    rows = readAll(q);
  }
  state.counters["rows"] = double(rows);
}

void BM_SalesMemory(benchmark::State& state) {
  Module module(int(state.range(0)));
  Query& q = module.form.qry_rep;
  double perRow = 0;
  double screen = 0;
  // The connection's page cache fills at the first read and stays, bounded, whatever is open.
  applyPeriod(q);
  for (auto _ : state) {
    q.close();
    const size_t before = tw::bench::heapInUse();
    applyPeriod(q);
    const size_t opened = tw::bench::heapInUse();
    readScreen(q, q.recordCount() / 2);
    perRow = double(opened - before) / std::max(1, q.recordCount());
    screen = double(tw::bench::heapInUse() - opened);
  }
  state.counters["bytes_per_row"] = perRow;
  state.counters["on_screen_KB"] = screen / 1024;
  state.counters["rows"] = q.recordCount();
}

// One key typed in the name filter, as the page sets it; with and without a title-click sort.
void BM_NameFilterKey(benchmark::State& state) {
  Module module(int(state.range(1)));
  Query& q = module.form.qry_rep;
  applyPeriod(q);
  if (state.range(0)) q.setSort(QStringLiteral("name_pr ASC"));
  const QStringList typed = {QStringLiteral("к"), QStringLiteral("ко"), QStringLiteral("коф"),
                             QStringLiteral("кої")};
  int i = 0;
  for (auto _ : state) {
    q.setFiltered(false);
    q.setFilter(QStringLiteral("name_pr  LIKE '%") + typed[i++ % typed.size()] +
                QStringLiteral("%'"));
    q.setFiltered(true);
    readScreen(q, 0);
  }
  state.counters["rows"] = q.recordCount();
}

void BM_TitleSort(benchmark::State& state) {
  static const QStringList fields = {QStringLiteral("name_pr"), QStringLiteral("sum_pr"),
                                     QStringLiteral("data_pr")};
  Module module(int(state.range(1)));
  Query& q = module.form.qry_rep;
  applyPeriod(q);
  const QString field = fields[int(state.range(0))];
  bool descending = false;
  for (auto _ : state) {
    q.setSort(field + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    descending = !descending;
    readScreen(q, 0);
  }
  state.SetLabel(field.toStdString());
}

// The database module's part of start-up: every query opened on the register list's first row.
void BM_ModuleStart(benchmark::State& state) {
  const QString folder = tw::bench::salesFolder(int(state.range(0)));
  double held = 0;
  for (auto _ : state) {
    const size_t before = tw::bench::heapInUse();
    tw::bench::NoHost host;
    tw::store::TForm2 form(QByteArray(32, 'k'));
    form.FormCreate(folder, host);
    held = double(tw::bench::heapInUse() - before);
  }
  state.counters["heap_MB"] = held / (1024 * 1024);
}

// "Обновить" leaves the line query on every line, picked by the current receipt; then the receipt
// grid moves through a day.
void BM_UpdateLineQuery(benchmark::State& state) {
  Module module(int(state.range(0)));
  tw::store::TForm2& m = module.form;
  double held = 0;
  for (auto _ : state) {
    m.qry_pr.close();
    const size_t before = tw::bench::heapInUse();
    m.qry_pr.setSQL(QStringLiteral("select * from tb_pr"));
    m.qry_pr.open();
    for (m.qry_ch.first(); !m.qry_ch.eof(); m.qry_ch.next())
      benchmark::DoNotOptimize(m.qry_pr.recordCount());
    held = double(tw::bench::heapInUse() - before);
  }
  state.counters["heap_MB"] = held / (1024 * 1024);
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int lines : {10'000, 100'000, 1'000'000}) b->Arg(lines);
}

void sortsAndSizes(benchmark::internal::Benchmark* b) {
  for (int lines : {10'000, 100'000, 1'000'000})
    for (int variant : {0, 1}) b->Args({variant, lines});
}

void titleSorts(benchmark::internal::Benchmark* b) {
  for (int lines : {10'000, 100'000, 1'000'000})
    for (int field : {0, 1, 2}) b->Args({field, lines});
}

}  // namespace

BENCHMARK(BM_PlainStepLoop)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesReadyRatio)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_SalesFirstRows)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesFirstRowsAhead)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesReadAll)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesTraverse)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesMemory)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NameFilterKey)->Apply(sortsAndSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TitleSort)->Apply(titleSorts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ModuleStart)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdateLineQuery)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return tw::bench::runBenchmarks<QCoreApplication>(argc, argv);
}

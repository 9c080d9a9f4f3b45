// What the journal import reads as stored before its first request (`storedJournal`), for a
// register holding 10,000 to 1,000,000 journal rows: days of 300 documents, each closed by its
// Z report row. Every number comes from an index, so the cost must not grow with the rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "bench/salesdb.h"
#include "link/stored_journal.h"
#include "store/database.h"

namespace {

constexpr int kDocumentsADay = 300;

// A database with `rows` journal rows of register AA1 (and as many of another register).
class Filled {
 public:
  explicit Filled(int rows) {
    QDir(dir_.path()).mkpath(QStringLiteral("bazes"));
    const QString path = dir_.filePath(QStringLiteral("bazes/bazess.db"));
    sqlite3* h = tw::bench::createSchemaDatabase(path);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO tb_ch (zn, z, di_chek, type_ch) VALUES (?, ?, ?, ?)", -1,
                       &st, nullptr);
    for (const char* zn : {"AA1", "BB2"}) {
      int number = 0;
      for (int row = 0; row < rows; ++row) {
        const int z = row / (kDocumentsADay + 1) + 1;
        const bool closing = row % (kDocumentsADay + 1) == kDocumentsADay;
        sqlite3_bind_text(st, 1, zn, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 2, z);
        sqlite3_bind_int(st, 3, closing ? number + 1 : ++number);
        sqlite3_bind_text(st, 4, closing ? "Z отчёт" : "Фиск.чек", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
      }
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    db.open(path);
  }
  tw::store::Database db;

 private:
  QTemporaryDir dir_;
};

tw::store::Database& databaseOf(int rows) {
  static std::map<int, std::unique_ptr<Filled>> made;
  auto& filled = made[rows];
  if (!filled) filled = std::make_unique<Filled>(rows);
  return filled->db;
}

void BM_StoredJournal(benchmark::State& state) {
  tw::store::Database& db = databaseOf(int(state.range(0)));
  for (auto _ : state) {
    const tw::link::StoredJournal stored = tw::link::storedJournal(db, QStringLiteral("AA1"));
    benchmark::DoNotOptimize(stored.lastDocument);
  }
}
BENCHMARK(BM_StoredJournal)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The goods-name joins and orders of the "Приказ 49" figures and the sold-names list over 10,000,
// 100,000 and 1,000,000 sales lines of one register: with the program's NAMES collation, with
// SQLite's plain code-point comparison (what the statements did before, here with every name
// spelled alike so that it finds the same rows), and with Qt's ICU
// collator registered the same way (the library alternative to the hand-written table).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "store/namecollation.h"

namespace {

constexpr int kNames = 2000;       // distinct goods names sold
constexpr int kClassified = 1000;  // of them classified, spelled in another letter case

QString nameOf(int i) {
  static const char* words[] = {"Хліб", "Молоко", "Ґудзик", "Їжа",   "Єнот", "Інжир",
                                "Сік",  "Пиво",   "Вода",   "Water", "Чай",  "Кава"};
  return QStringLiteral("%1 %2 %3")
      .arg(QString::fromUtf8(words[i % 12]), QString::number(i))
      .arg(QStringLiteral("г"));
}

// A database file with `lines` sales lines, made once per size. The classification spells its
// names in capitals, or, for the plain comparison, as the lines do.
class Sales {
 public:
  Sales(int lines, bool sameCase) {
    path_ = dir_.filePath(QStringLiteral("names.db"));
    sqlite3* db = open();
    exec(db,
         "CREATE TABLE tb_pr (pr INTEGER PRIMARY KEY AUTOINCREMENT, di_pr DOUBLE, di_chek INTEGER,"
         " data_pr DATETIME, code_pr VARCHAR(32), name_pr VARCHAR(32), qty_pr DOUBLE,"
         " price_pr DOUBLE, sum_pr DOUBLE, tax_pr VARCHAR(32), zn VARCHAR(20));"
         "CREATE INDEX ix_pr_zn_di ON tb_pr (zn, di_chek);"
         "CREATE INDEX ix_pr_name ON tb_pr (name_pr);"
         "CREATE TABLE tb_k (id_k INTEGER PRIMARY KEY, name_pr VARCHAR(30), type VARCHAR(30),"
         " kf DOUBLE);"
         "CREATE INDEX ix_k_name ON tb_k (name_pr);"
         "BEGIN;");
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO tb_pr (di_pr, di_chek, data_pr, name_pr, qty_pr, zn) VALUES "
                       "(?, ?, '2024-05-01 10:00:00', ?, 1, 'AA1')",
                       -1, &line, nullptr);
    for (int i = 0; i < lines; ++i) {
      const QByteArray name = nameOf((i * 7919) % kNames).toUtf8();
      sqlite3_bind_int(line, 1, i % kNames);
      sqlite3_bind_int(line, 2, i / 5);
      sqlite3_bind_text(line, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
      sqlite3_step(line);
      sqlite3_reset(line);
    }
    sqlite3_finalize(line);
    sqlite3_stmt* k = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tb_k (name_pr, type, kf) VALUES (?, ?, 1)", -1, &k,
                       nullptr);
    for (int i = 0; i < kClassified; ++i) {
      const QByteArray name = (sameCase ? nameOf(i * 2) : nameOf(i * 2).toUpper()).toUtf8();
      const QByteArray type = QStringLiteral("тип %1").arg(i % 40).toUtf8();
      sqlite3_bind_text(k, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(k, 2, type.constData(), int(type.size()), SQLITE_TRANSIENT);
      sqlite3_step(k);
      sqlite3_reset(k);
    }
    sqlite3_finalize(k);
    exec(db, "COMMIT; ANALYZE;");
    sqlite3_close(db);
  }

  sqlite3* open() const {
    sqlite3* db = nullptr;
    sqlite3_open(path_.toUtf8().constData(), &db);
    return db;
  }

  static void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }

 private:
  QTemporaryDir dir_;
  QString path_;
};

const Sales& sales(int lines, bool sameCase) {
  static std::map<std::pair<int, bool>, std::unique_ptr<Sales>> made;
  auto& slot = made[{lines, sameCase}];
  if (!slot) slot = std::make_unique<Sales>(lines, sameCase);
  return *slot;
}

int icuCompare(void* collator, int aBytes, const void* a, int bBytes, const void* b) {
  return static_cast<QCollator*>(collator)->compare(
      QString::fromUtf8(static_cast<const char*>(a), aBytes),
      QString::fromUtf8(static_cast<const char*>(b), bBytes));
}

enum Collation { Names, Binary, Icu };

// The program's statement, after the classification's prefix, with its collation clauses replaced
// for the variant.
QByteArray statement(const char* sql, Collation collation) {
  QString text = tw::store::classifiedNamesPrefix() + QString::fromUtf8(sql);
  if (collation == Binary) text.replace(QStringLiteral(" COLLATE NAMES"), QString());
  if (collation == Icu)
    text.replace(QStringLiteral(" COLLATE NAMES"), QStringLiteral(" COLLATE ICU"));
  return text.toUtf8();
}

void runQuery(benchmark::State& state, const char* sql, Collation collation) {
  const int lines = int(state.range(0));
  sqlite3* db = sales(lines, collation == Binary).open();
  tw::store::registerNameCollation(db);
  QCollator collator(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  sqlite3_create_collation_v2(db, "ICU", SQLITE_UTF8, &collator, icuCompare, nullptr);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, statement(sql, collation).constData(), -1, &st, nullptr) != SQLITE_OK)
    std::abort();
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    sqlite3_reset(st);
  }
  state.counters["rows"] = rows;
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// The "Приказ 49" figures: every line's name looked up in the classification.
const char* kFigures =
    "SELECT   T2.name_pr , T2.type ,SUM (T1.qty_pr)  as summa, T2.kf ,SUM (T1.qty_pr)*T2.kf  as "
    "kolvo  FROM tb_pr T1 INNER JOIN K T2 ON T2.name_pr = T1.name_pr COLLATE NAMES WHERE "
    "T1.zn ='AA1' group by T2.name_pr,T2.type,T2.kf  ORDER BY  T2.type COLLATE NAMES ASC, "
    "T2.name_pr COLLATE NAMES ASC";

// The sold names without a type: every line's name looked up, then grouped.
const char* kSoldNames =
    "SELECT  T1.name_pr   FROM tb_pr T1 LEFT JOIN K T2 ON T1.name_pr = T2.name_pr COLLATE "
    "NAMES WHERE T1.zn ='AA1' and T1.di_pr IS NOT NULL and T2.type IS NULL  group by T1.name_pr "
    "COLLATE NAMES ORDER BY T1.name_pr COLLATE NAMES ";

void BM_Figures(benchmark::State& state, Collation collation) {
  runQuery(state, kFigures, collation);
}
void BM_SoldNames(benchmark::State& state, Collation collation) {
  runQuery(state, kSoldNames, collation);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Figures, names, Names)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Figures, binary, Binary)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Figures, icu, Icu)->Apply(sizes);
BENCHMARK_CAPTURE(BM_SoldNames, names, Names)->Apply(sizes);
BENCHMARK_CAPTURE(BM_SoldNames, binary, Binary)->Apply(sizes);
BENCHMARK_CAPTURE(BM_SoldNames, icu, Icu)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();

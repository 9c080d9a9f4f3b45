// Storing a day of the journal: 2,000 documents with 5 lines each, one transaction per document:
// through the journal import's ParseEjournJson from the register's answer, through the dataset
// layer alone, and as a plain loop of prepared inserts. Each into a database with nothing stored
// yet and into years of sales (10,000, 100,000 and 1,000,000 lines, bench/salesdb.h): the cost of
// a day must not grow with what is stored.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "bench/nohost.h"
#include "bench/salesdb.h"
#include "link/ejourn.h"
#include "link/host.h"
#include "store/database.h"
#include "store/form2.h"

namespace {

constexpr int kDocuments = 2000;
constexpr int kLines = 5;

struct Line {
  double code;
  QString codeText, name, tax;
  double qty, price, sum;
};

struct Document {
  int number;
  QDateTime time;
  QString sum;
  std::vector<Line> lines;
};

const std::vector<Document>& day() {
  static const std::vector<Document> documents = [] {
    std::vector<Document> out;
    const QDateTime start(QDate(2024, 5, 1), QTime(8, 0));
    for (int d = 0; d < kDocuments; ++d) {
      Document doc{d + 1, start.addSecs(d * 20), QString::number(d * 1.5, 'f', 2), {}};
      for (int l = 0; l < kLines; ++l) {
        const int code = 1000 + (d * kLines + l) % 700;
        doc.lines.push_back({double(code), QString::number(code),
                             QStringLiteral("Товар номер %1").arg(code), QStringLiteral("1"),
                             1.0 + l, 2.5, 2.5 * (1.0 + l)});
      }
      out.push_back(std::move(doc));
    }
    return out;
  }();
  return documents;
}

// A fresh program folder holding bazes/bazess.db made from the schema, or a copy of the database
// of `lines` sales lines, with one more register for the day.
struct Folder {
  QTemporaryDir dir;
  QString path;
  explicit Folder(int lines) {
    QDir(dir.path()).mkpath(QStringLiteral("bazes"));
    path = dir.filePath(QStringLiteral("bazes/bazess.db"));
    sqlite3* db = nullptr;
    if (lines > 0) {
      QFile::copy(tw::bench::salesFolder(lines) + QStringLiteral("/bazes/bazess.db"), path);
      sqlite3_open(path.toUtf8().constData(), &db);
    } else {
      db = tw::bench::createSchemaDatabase(path);
    }
    sqlite3_exec(db,
                 "INSERT INTO tb_zn (zn, ip, pass) VALUES ('AA1', '10.0.0.1', '1');"
                 "INSERT INTO tb_z (zn, z) VALUES ('AA1', 1);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

// The register's answer for the day: every document a receipt paid in form 1.
QString dayAnswer() {
  QStringList entries;
  for (const Document& doc : day()) {
    QStringList items;
    for (const Line& l : doc.lines)
      items << QStringLiteral(
                   R"({"S":{"code":%1,"name":"%2","qty":%3,"price":%4,"sum":%5,"tax":%6}})")
                   .arg(l.codeText, l.name, QString::number(l.qty), QString::number(l.price),
                        QString::number(l.sum), l.tax);
    items << QStringLiteral(R"({"P":{"no":1,"sum":%1}})").arg(doc.sum);
    entries << QStringLiteral(R"({"L":1,"DI":%1,"datetime":%2,"F":[%3]})")
                   .arg(doc.number)
                   .arg(doc.time.toSecsSinceEpoch())
                   .arg(items.join(QLatin1Char(',')));
  }
  return QStringLiteral(R"({"Z":1,"ejourn":[%1]})").arg(entries.join(QLatin1Char(',')));
}

class QuietHost : public tw::link::LinkHost {
 public:
  void log(const QString&) override {}
  void message(const QString&, const QString&) override {}
  void processEvents() override {}
  void pause(int) override {}
  QString registerIp() const override { return {}; }
  QString registerPassword() const override { return {}; }
  void switchOffGridEditing() override {}
};

// The database module on a fresh database, its line query as the fiscal-day update leaves it for
// the import: every line, picked in memory by the current document.
struct OpenModule {
  explicit OpenModule(int lines) : folder(lines) {
    form.FormCreate(folder.dir.path(), host);
    form.qry_zn.locate(QStringLiteral("zn"), QStringLiteral("AA1"));
    form.qry_pr.setSQL(QStringLiteral("select * from tb_pr"));
    form.qry_pr.open();
  }
  Folder folder;
  tw::bench::NoHost host;
  tw::store::TForm2 form{QByteArray(32, 'k')};
};

void BM_ParseEjournJson(benchmark::State& state) {
  const QString answer = dayAnswer();
  QuietHost quiet;
  for (auto _ : state) {
    state.PauseTiming();
    OpenModule module(int(state.range(0)));
    tw::store::TForm2& form = module.form;
    const tw::link::JournalTarget target{form.con_tb, form.qry_ch, form.qry_pr,
                                         QStringLiteral("AA1")};
    state.ResumeTiming();

    tw::link::ParseEjournJson(answer, 0, target, quiet);

    state.PauseTiming();
    if (form.qry_ch.recordCount() != kDocuments) state.SkipWithError("documents went missing");
    form.con_tb.close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDocuments * (kLines + 1));
}

void BM_DatasetLayer(benchmark::State& state) {
  const auto& documents = day();
  for (auto _ : state) {
    state.PauseTiming();
    OpenModule module(int(state.range(0)));
    tw::store::TForm2& form = module.form;
    auto& ch = form.qry_ch;
    auto& pr = form.qry_pr;
    state.ResumeTiming();

    for (const Document& doc : documents) {
      tw::store::Transaction tx(form.con_tb);
      ch.append();
      ch.FieldByName(QStringLiteral("di_chek")).setAsInteger(doc.number);
      ch.FieldByName(QStringLiteral("data_ch")).setAsDateTime(doc.time);
      ch.FieldByName(QStringLiteral("z")).setAsInteger(1);
      ch.FieldByName(QStringLiteral("zn")).setAsString(QStringLiteral("AA1"));
      for (const Line& line : doc.lines) {
        pr.append();
        pr.FieldByName(QStringLiteral("di_chek")).setAsInteger(doc.number);
        pr.FieldByName(QStringLiteral("zn")).setAsString(QStringLiteral("AA1"));
        pr.FieldByName(QStringLiteral("data_pr")).setAsDateTime(doc.time);
        pr.FieldByName(QStringLiteral("code_pr")).setAsString(line.codeText);
        pr.FieldByName(QStringLiteral("di_pr")).setAsFloat(line.code);
        pr.FieldByName(QStringLiteral("name_pr")).setAsString(line.name);
        pr.FieldByName(QStringLiteral("qty_pr")).setAsFloat(line.qty);
        pr.FieldByName(QStringLiteral("price_pr")).setAsFloat(line.price);
        pr.FieldByName(QStringLiteral("sum_pr")).setAsFloat(line.sum);
        pr.FieldByName(QStringLiteral("tax_pr")).setAsString(line.tax);
        pr.post();
      }
      ch.FieldByName(QStringLiteral("type_ch")).setAsString(QStringLiteral("Фиск.чек"));
      ch.FieldByName(QStringLiteral("sum_ch")).setAsString(doc.sum);
      ch.post();
      tx.commit();
    }

    state.PauseTiming();
    if (pr.recordCount() != kLines) state.SkipWithError("the line query lost its pick");
    form.con_tb.close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDocuments * (kLines + 1));
}

void bindText(sqlite3_stmt* st, int i, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void BM_PlainInserts(benchmark::State& state) {
  const auto& documents = day();
  for (auto _ : state) {
    state.PauseTiming();
    Folder folder(int(state.range(0)));
    sqlite3* db = nullptr;
    sqlite3_open(folder.path.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    sqlite3_stmt *doc = nullptr, *line = nullptr, *begin = nullptr, *commit = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO tb_ch (di_chek, type_ch, data_ch, z, sum_ch, zn) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &doc, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO tb_pr (di_pr, di_chek, data_pr, code_pr, name_pr, qty_pr, "
                       "price_pr, sum_pr, tax_pr, zn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &line, nullptr);
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    state.ResumeTiming();

    for (const Document& d : documents) {
      sqlite3_step(begin);
      sqlite3_reset(begin);
      const QString time = tw::store::storedDateTime(d.time);
      for (const Line& l : d.lines) {
        sqlite3_bind_double(line, 1, l.code);
        sqlite3_bind_int(line, 2, d.number);
        bindText(line, 3, time);
        bindText(line, 4, l.codeText);
        bindText(line, 5, l.name);
        sqlite3_bind_double(line, 6, l.qty);
        sqlite3_bind_double(line, 7, l.price);
        sqlite3_bind_double(line, 8, l.sum);
        bindText(line, 9, l.tax);
        bindText(line, 10, QStringLiteral("AA1"));
        sqlite3_step(line);
        sqlite3_reset(line);
      }
      sqlite3_bind_int(doc, 1, d.number);
      bindText(doc, 2, QStringLiteral("Фиск.чек"));
      bindText(doc, 3, time);
      sqlite3_bind_int(doc, 4, 1);
      bindText(doc, 5, d.sum);
      bindText(doc, 6, QStringLiteral("AA1"));
      sqlite3_step(doc);
      sqlite3_reset(doc);
      sqlite3_step(commit);
      sqlite3_reset(commit);
    }

    state.PauseTiming();
    for (sqlite3_stmt* st : {doc, line, begin, commit}) sqlite3_finalize(st);
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDocuments * (kLines + 1));
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int lines : {0, 10'000, 100'000, 1'000'000}) b->Arg(lines);
}

BENCHMARK(BM_ParseEjournJson)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DatasetLayer)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainInserts)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

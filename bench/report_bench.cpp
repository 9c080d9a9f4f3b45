// A sales report by goods over the dataset layer (groups by goods with sums, page header and
// footer with the page count, totals): preparation, PDF export and XLSX export at 10,000 and
// 100,000 sales lines, with the process's peak memory. Runs offscreen.
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "bench/benchmain.h"
#include "bench/salesdb.h"
#include "reports/data/querydataset.h"
#include "reports/data/userdataset.h"
#include "reports/engine/reportengine.h"
#include "reports/export/pdfexport.h"
#include "reports/export/xlsxexport.h"
#include "store/form2.h"
#include "tests/support/form2_host.h"

namespace {

using namespace tw::reports;

double peakMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

QString memo(const char* name, double left, double width, const QString& text,
             const char* more = "") {
  return QStringLiteral(
             "<TfrxMemoView Name=\"%1\" Left=\"%2\" Width=\"%3\" Height=\"18\" Text=\"%4\" %5/>")
      .arg(QLatin1String(name))
      .arg(left)
      .arg(width)
      .arg(text.toHtmlEscaped(), QLatin1String(more));
}

QByteArray salesTemplate() {
  const char* cell = "Frame.Typ=\"15\" Frame.Width=\"0,5\"";
  const char* money =
      "Frame.Typ=\"15\" Frame.Width=\"0,5\" HAlign=\"haRight\" DisplayFormat.Kind=\"fkNumeric\" "
      "DisplayFormat.FormatStr=\"%2.2n\"";
  const char* quantity =
      "Frame.Typ=\"15\" Frame.Width=\"0,5\" HAlign=\"haRight\" DisplayFormat.Kind=\"fkNumeric\" "
      "DisplayFormat.FormatStr=\"%2.3f\"";
  const QString f = QStringLiteral("frxDBDataset1.\"%1\"");
  const QString bands =
      QStringLiteral(
          "<TfrxReportTitle Name=\"RT\" Top=\"0\" Width=\"718\" Height=\"30\">%1</TfrxReportTitle>")
          .arg(memo("Title", 0, 718,
                    "Продажи по товарам с [frxUserDataSet1.\"ZmyDate1\"] по "
                    "[frxUserDataSet1.\"ZmyDate2\"]",
                    "Font.Height=\"-16\" Font.Style=\"1\" HAlign=\"haCenter\"")) +
      QStringLiteral(
          "<TfrxPageHeader Name=\"PH\" Top=\"40\" Width=\"718\" Height=\"18\">%1</TfrxPageHeader>")
          .arg(memo("H1", 0, 110, "Дата", cell) + memo("H2", 110, 60, "Код", cell) +
               memo("H3", 170, 268, "Наименование", cell) + memo("H4", 438, 80, "Кол-во", cell) +
               memo("H5", 518, 90, "Цена", cell) + memo("H6", 608, 110, "Сумма", cell)) +
      QStringLiteral(
          "<TfrxGroupHeader Name=\"GH\" Top=\"70\" Width=\"718\" Height=\"18\" "
          "Condition=\"%1\">%2</TfrxGroupHeader>")
          .arg(f.arg("di_pr").toHtmlEscaped(),
               memo("G", 0, 718, "[" + f.arg("di_pr") + "] [" + f.arg("name_pr") + "]",
                    "Font.Style=\"1\"")) +
      QStringLiteral(
          "<TfrxMasterData Name=\"MasterData1\" Top=\"100\" Width=\"718\" Height=\"18\" "
          "DataSet=\"frxDBDataset1\" DataSetName=\"frxDBDataset1\">%1</TfrxMasterData>")
          .arg(memo("D", 0, 110, "[" + f.arg("data_pr") + "]",
                    "Frame.Typ=\"15\" Frame.Width=\"0,5\" DisplayFormat.Kind=\"fkDateTime\" "
                    "DisplayFormat.FormatStr=\"dd.mm.yyyy hh:nn\"") +
               memo("C", 110, 60, "[" + f.arg("code_pr") + "]", cell) +
               memo("N", 170, 268, "[" + f.arg("name_pr") + "]", cell) +
               memo("Q", 438, 80, "[" + f.arg("qty_pr") + "]", quantity) +
               memo("P", 518, 90, "[" + f.arg("price_pr") + "]", money) +
               memo("S", 608, 110, "[" + f.arg("sum_pr") + "]", money)) +
      QStringLiteral(
          "<TfrxGroupFooter Name=\"GF\" Top=\"130\" Width=\"718\" "
          "Height=\"18\">%1</TfrxGroupFooter>")
          .arg(memo("GT", 170, 268, "Итого по товару", "Font.Style=\"1\"") +
               memo("GQ", 438, 80, "[SUM(<" + f.arg("qty_pr") + ">,MasterData1)]", quantity) +
               memo("GS", 608, 110, "[SUM(<" + f.arg("sum_pr") + ">,MasterData1)]", money)) +
      QStringLiteral(
          "<TfrxReportSummary Name=\"RS\" Top=\"160\" Width=\"718\" "
          "Height=\"18\">%1</TfrxReportSummary>")
          .arg(memo("TT", 170, 268, "Всего строк: [COUNT(MasterData1)]", "Font.Style=\"1\"") +
               memo("TQ", 438, 80, "[SUM(<" + f.arg("qty_pr") + ">,MasterData1)]", quantity) +
               memo("TS", 608, 110, "[SUM(<" + f.arg("sum_pr") + ">,MasterData1)]", money)) +
      QStringLiteral(
          "<TfrxPageFooter Name=\"PF\" Top=\"200\" Width=\"718\" Height=\"18\">%1</TfrxPageFooter>")
          .arg(memo("PN", 518, 200, "Стр. [Page#] из [TotalPages#]", "HAlign=\"haRight\""));
  return ("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"5.0\"><Datasets>"
          "<item DataSet=\"frxDBDataset1\" DataSetName=\"frxDBDataset1\"/>"
          "<item DataSet=\"frxUserDataSet1\" DataSetName=\"frxUserDataSet1\"/></Datasets>"
          "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" "
          "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">" +
          bands + "</TfrxReportPage></TfrxReport>")
      .toUtf8();
}

// The program folder, the database module with its sales query open over `lines` lines (500
// goods), sorted by goods code as the launchers sort it, and an engine with the window's datasets.
struct Sales {
  QTemporaryDir dir;
  std::unique_ptr<tw::store::TForm2> form;
  std::unique_ptr<QueryDataset> lines;
  std::unique_ptr<UserDataset> dates;
  ReportEngine engine;
  double firstPrepareMs = -1;  // the first preparation in this process

  explicit Sales(int count) {
    QDir(dir.path()).mkpath(QStringLiteral("bazes"));
    const QString path = dir.filePath(QStringLiteral("bazes/bazess.db"));
    sqlite3* db = tw::bench::createSchemaDatabase(path);
    sqlite3_exec(db, "INSERT INTO tb_zn (zn, ip, pass) VALUES ('AA1', '10.0.0.1', '1');", nullptr,
                 nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO tb_pr (di_pr, di_chek, data_pr, code_pr, name_pr, qty_pr, price_pr, "
        "sum_pr, tax_pr, zn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1', 'AA1')",
        -1, &insert, nullptr);
    const QDateTime start(QDate(2018, 7, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
      const int code = 1000 + (i * 7919) % 500;
      const QByteArray time =
          start.addSecs(i * 30).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
      const QByteArray name = QStringLiteral("Товар номер %1").arg(code).toUtf8();
      const double qty = 1 + i % 5, price = 2.5 + code % 40;
      sqlite3_bind_double(insert, 1, code);
      sqlite3_bind_int(insert, 2, i / 4 + 1);
      sqlite3_bind_text(insert, 3, time.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 4, QByteArray::number(code).constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 5, name.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(insert, 6, qty);
      sqlite3_bind_double(insert, 7, price);
      sqlite3_bind_double(insert, 8, qty * price);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    form = std::make_unique<tw::store::TForm2>(QByteArray(crypto_secretbox_KEYBYTES, 1));
    tw::test::RecordingForm2Host host;
    form->FormCreate(dir.path(), host);
    form->qry_rep.setSort(QStringLiteral("di_pr ASC"));
    lines = std::make_unique<QueryDataset>(QStringLiteral("frxDBDataset1"), &form->qry_rep);
    dates = std::make_unique<UserDataset>(
        QStringLiteral("frxUserDataSet1"),
        QStringList{QStringLiteral("ZmyDate1"), QStringLiteral("ZmyDate2")},
        [](const QString& field, QVariant& value) {
          value = field == QLatin1String("ZmyDate1") ? QStringLiteral("01-07-18")
                                                     : QStringLiteral("31-07-18");
        });
    engine.addDataset(lines.get());
    engine.addDataset(dates.get());
    engine.setDefinition(ReportTemplate::fromXml(salesTemplate()));
  }

  void prepare(benchmark::State& state) {
    const PrepareResult r = engine.prepareReport();
    if (!r.ok) state.SkipWithError(r.errors.join(QLatin1Char('\n')).toUtf8().constData());
  }
};

Sales& sales(int count) {
  static std::map<int, std::unique_ptr<Sales>> made;
  auto& s = made[count];
  if (!s) s = std::make_unique<Sales>(count);
  return *s;
}

void counters(benchmark::State& state, Sales& s) {
  state.counters["pages"] = s.engine.pageCount();
  state.counters["peak_MB"] = peakMegabytes();
}

void BM_Prepare(benchmark::State& state) {
  Sales& s = sales(int(state.range(0)));
  if (s.firstPrepareMs < 0) {
    QElapsedTimer timer;
    timer.start();
    s.prepare(state);
    s.firstPrepareMs = double(timer.nsecsElapsed()) / 1e6;
  }
  for (auto _ : state) s.prepare(state);
  counters(state, s);
  state.counters["first_run_ms"] = s.firstPrepareMs;
}
// Each figure is the mean of the runs after the first; the first preparation of a fresh process,
// which also takes its memory from the system, is the counter first_run_ms.
BENCHMARK(BM_Prepare)->Arg(10000)->Arg(100000)->MinTime(2)->Unit(benchmark::kMillisecond);

using Export = ExportResult (*)(const PreparedReport&, const QString&, const ExportOptions&);

void exportEach(benchmark::State& state, Export run, const char* fileName) {
  Sales& s = sales(int(state.range(0)));
  if (s.engine.pageCount() == 0) s.prepare(state);
  const auto report = s.engine.preparedReport();
  const QString file = s.dir.filePath(QLatin1String(fileName));
  for (auto _ : state) {
    const ExportResult r = run(*report, file, {});
    if (!r.ok) state.SkipWithError(r.error.toUtf8().constData());
  }
  state.counters["file_MB"] = QFile(file).size() / 1048576.0;
  counters(state, s);
}

void BM_ExportPdf(benchmark::State& state) {
  exportEach(state, exportPdf, "report.pdf");
}
BENCHMARK(BM_ExportPdf)->Arg(10000)->Arg(100000)->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_ExportXlsx(benchmark::State& state) {
  exportEach(state, exportXlsx, "report.xlsx");
}
BENCHMARK(BM_ExportXlsx)->Arg(10000)->Arg(100000)->MinTime(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return tw::bench::runBenchmarks<QGuiApplication>(argc, argv);
}

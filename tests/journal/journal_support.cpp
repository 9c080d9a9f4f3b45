#include "tests/journal/journal_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <ctime>
#include <memory>

namespace tw::test {

void useKyivTime() {
  qputenv("TZ", "EET-2EEST,M3.5.0/3,M10.5.0/4");
  tzset();
}

QStringList rowsOf(const TestDatabase& db, const QString& sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.path().toUtf8().constData(), &h);
  sqlite3_stmt* st = nullptr;
  QStringList rows;
  if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(h);
  } else {
    while (sqlite3_step(st) == SQLITE_ROW) {
      QStringList columns;
      for (int c = 0; c < sqlite3_column_count(st); ++c)
        columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
      rows << columns.join(QLatin1Char('|'));
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return rows;
}

QByteArray dayRecord(int id, int valid, qint64 date, const QByteArray& tail) {
  const QByteArray rest =
      tail.isEmpty() ? QByteArray(R"("STax0":100.50,"STax1":0,"STax2":0,"STax3":0,"STax4":0,)"
                                  R"("SRet0":0,"SRet1":0,"SRet2":0,"SRet3":0,"SRet4":0,)"
                                  R"("NChk":3,"NRet":1)")
                     : tail;
  return "{\"id\":" + QByteArray::number(id) + ",\"valid\":" + QByteArray::number(valid) +
         ",\"Date\":" + QByteArray::number(date) + "," + rest + "}";
}

StoreFixture::StoreFixture(const QString& setupSql) : form(QByteArray(32, 'k')) {
  if (!setupSql.isEmpty()) db.exec(setupSql);
  form.FormCreate(db.folder(), formHost_);
  form.qry_pr.setSQL(QStringLiteral("select * from tb_pr"));
  form.qry_pr.open();
}

void answerCheck(FakeRegister& reg, const QByteArray& serial) {
  reg.setAnswer("/cgi/status", FakeAnswer::ok(R"({"dev":1})"));
  reg.setAnswer("/cgi/state",
                FakeAnswer::ok(R"({"model":"QZ-L714","serial":")" + serial + R"(","time":1})"));
}

void runUpdate(TForm1& form) {
  form.Button2->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form.updateRunning(); }, 30000));
}

namespace {

// Posts itself again after every run until its action is done; the application owns it.
class Poller : public QObject {
 public:
  Poller(std::function<bool()> action) : QObject(qApp), action_(std::move(action)) { post(); }

 private:
  void post() {
    QMetaObject::invokeMethod(
        this, [this] { run(); }, Qt::QueuedConnection);
  }
  void run() {
    if (!action_()) post();
  }
  std::function<bool()> action_;
};

}  // namespace

void atEveryEventPass(std::function<bool()> action) {
  new Poller(std::move(action));
}

}  // namespace tw::test

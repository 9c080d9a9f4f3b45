/*
 * Generates SQLite sales databases of a requested size and keeps them in the temporary folder, so
 * later runs reuse them. A new database starts from the schema file, gets its registers and
 * product tables, and is then filled day by day. Within a day the lines of a receipt are written
 * first, then the receipt with their sum, and last the day's total, so amounts flow upward and
 * agree. The random numbers start from a fixed seed, which makes the content depend only on the
 * line count and this code.
 */
#include "bench/salesdb.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <stdexcept>

namespace tw::bench {

namespace {

// Each register's 510 working days are spread over 3 * 365 = 1095 calendar days.
constexpr int kDaysPerRegister = 510;
constexpr int kYears = 3;
constexpr int kNames = 5000;
constexpr double kLinesPerReceipt = 4.785;

// The same data on every run.
class Random {
 public:
  explicit Random(quint64 seed) : state_(seed) {}
  quint32 next() {
    // The multiplication wraps modulo 2^64 by design. The low bits of such a generator repeat
    // after short periods, so only the top 31 are returned.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return quint32(state_ >> 33);
  }
  // Gives 0 to n - 1; n must be positive.
  int below(int n) { return int(next() % quint32(n)); }

 private:
  quint64 state_;
};

void check(sqlite3* db, int rc) {
  // SQLITE_DONE and SQLITE_ROW count as success because run() passes the result of a step through
  // here.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(sqlite3_errmsg(db));
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr));
  return st;
}

void bindText(sqlite3_stmt* st, int i, const QByteArray& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so callers may pass temporaries such as
  // nameOf(n).
  sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void run(sqlite3* db, sqlite3_stmt* st) {
  check(db, sqlite3_step(st));
  // A statement must be reset before it can be bound again. The reset keeps the old values, so
  // callers bind every parameter for each row.
  sqlite3_reset(st);
}

QByteArray stamp(const QDate& date, int secondOfDay) {
  // secondOfDay must stay below 86400: QTime wraps at midnight and the date would not follow.
  return (date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
          QTime(0, 0).addSecs(secondOfDay).toString(QStringLiteral("HH:mm:ss")))
      .toUtf8();
}

const QStringList& words() {
  static const QStringList list = {
      QStringLiteral("Хлеб"),    QStringLiteral("Молоко"), QStringLiteral("Сок"),
      QStringLiteral("Кефір"),   QStringLiteral("Сир"),    QStringLiteral("Йогурт"),
      QStringLiteral("Печиво"),  QStringLiteral("Цукор"),  QStringLiteral("Чай"),
      QStringLiteral("Кава"),    QStringLiteral("Вода"),   QStringLiteral("Пиво"),
      QStringLiteral("Ковбаса"), QStringLiteral("Масло"),  QStringLiteral("Яйця"),
      QStringLiteral("Olive"),   QStringLiteral("Snack"),  QStringLiteral("Ґрунт"),
      QStringLiteral("Їжак"),    QStringLiteral("Єдиний")};
  return list;
}

QByteArray nameOf(int n) {
  const QStringList& w = words();
  // The trailing number makes each name unique. With 20 words, 25 takes words 5 and 1: "Йогурт
  // молоко 25".
  return (w[n % w.size()] + QLatin1Char(' ') + w[(n / w.size()) % w.size()].toLower() +
          QStringLiteral(" %1").arg(n))
      .toUtf8();
}

}  // namespace

QString activeRegister() {
  return QStringLiteral("4000000001");
}

// The caller owns the returned connection and closes it.
sqlite3* createSchemaDatabase(const QString& path) {
  QFile schemaFile(QStringLiteral(TW_SCHEMA_PATH));
  if (!schemaFile.open(QIODevice::ReadOnly)) throw std::runtime_error("schema not found");
  sqlite3* db = nullptr;
  if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
    throw std::runtime_error("cannot create the database");
  check(db, sqlite3_exec(db, schemaFile.readAll().constData(), nullptr, nullptr, nullptr));
  return db;
}

void writeSalesDatabase(const QString& path, int lines) {
  sqlite3* db = createSchemaDatabase(path);
  check(db, sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr));

  const QByteArray zns[2] = {activeRegister().toUtf8(), QByteArrayLiteral("4000000002")};
  for (const QByteArray& zn : zns)
    check(db, sqlite3_exec(db,
                           ("INSERT INTO tb_zn (zn, ip, pass, inf) VALUES ('" + zn +
                            "', '192.168.0.10', '', 'каса')")
                               .constData(),
                           nullptr, nullptr, nullptr));
  check(db, sqlite3_exec(db,
                         "INSERT INTO tb_type (type) VALUES ('Пиво'),('Вино'),('Горілка');"
                         "INSERT INTO tb_kf (kf) VALUES (0.5),(0.7),(1.0);",
                         nullptr, nullptr, nullptr));
  sqlite3_stmt* k = prepare(db, "INSERT INTO tb_k (name_pr, type, kf) VALUES (?,?,?)");
  // Every fifth product gets a row, 1000 of the 5000, under the same name its sales lines carry.
  for (int n = 0; n < kNames; n += 5) {
    bindText(k, 1, nameOf(n));
    bindText(k, 2, QStringList{QStringLiteral("Пиво"), QStringLiteral("Вино")}[n % 2].toUtf8());
    sqlite3_bind_double(k, 3, n % 3 ? 0.5 : 1.0);
    run(db, k);
  }
  sqlite3_finalize(k);

  sqlite3_stmt* z = prepare(db,
                            "INSERT INTO tb_z (zn, z, data_z, NChk, NRet, STax0, STax1, STax2, "
                            "STax3, STax4, SRet0, SRet1, SRet2, SRet3, SRet4) VALUES "
                            "(?,?,?,?,0,?,'0.00','0.00','0.00','0.00','0.00','0.00','0.00',"
                            "'0.00','0.00')");
  sqlite3_stmt* ch = prepare(db,
                             "INSERT INTO tb_ch (di_chek, type_ch, data_ch, z, sum_ch, sum_ch2, "
                             "sum_ch3, sum_ch4, sum_ch5, zn) VALUES (?,'Фиск.чек',?,?,?,'0','0',"
                             "'0','0',?)");
  sqlite3_stmt* pr = prepare(db,
                             "INSERT INTO tb_pr (di_pr, di_chek, data_pr, code_pr, name_pr, "
                             "qty_pr, price_pr, sum_pr, tax_pr, zn) VALUES (?,?,?,?,?,?,?,?,?,?)");

  // The draws are taken in a fixed order, so adding or moving one changes all the data after it.
  Random random(20240501);
  const QDate start(2021, 1, 4);
  // Rounded down: 10,000 lines give 2089 receipts.
  const int receipts = int(lines / kLinesPerReceipt);
  // No lines: the registers alone, as a new installation has them.
  const int totalDays = lines > 0 ? kDaysPerRegister * 2 : 0;
  int linesLeft = lines;
  int receiptsLeft = receipts;
  int document[2] = {0, 0};
  // Days alternate between the registers, so both cover the same three years.
  for (int d = 0; d < totalDays; ++d) {
    const int reg = d % 2;
    const int day = d / 2 + 1;
    // Day 1 falls on the start date, day 2 two days later and day 510 on 2024-01-01, 1092 days
    // after the start.
    const QDate date = start.addDays(qint64(day - 1) * kYears * 365 / kDaysPerRegister);
    const int daysLeft = totalDays - d;
    // Dividing what is left by the days left spreads the rounding, and the last day takes the
    // remainder. For 10,000 lines the first of 1020 days gets 2 receipts and 9 lines, which are
    // shared out as 4 and 5.
    const int dayReceipts = receiptsLeft / daysLeft;
    const int dayLines = linesLeft / daysLeft;
    receiptsLeft -= dayReceipts;
    linesLeft -= dayLines;
    double daySum = 0;
    for (int r = 0; r < dayReceipts; ++r) {
      // Numbers run on from day to day but separately per register, so a receipt is identified by
      // number and register together.
      const int number = ++document[reg];
      // Receipts are spaced evenly over twelve hours from 08:00, so all come before the day's
      // closing stamp at 21:00. Two receipts fall at 08:00 and 14:00.
      const QByteArray when = stamp(date, 8 * 3600 + r * (12 * 3600) / std::max(1, dayReceipts));
      // Lines of the day spread over its receipts, the last one taking the rest.
      const int share =
          r + 1 == dayReceipts ? dayLines - (dayLines / dayReceipts) * r : dayLines / dayReceipts;
      double sum = 0;
      for (int l = 0; l < share; ++l) {
        const int name = random.below(kNames);
        const double qty = 1 + random.below(3);
        // The price depends on the product alone, from 5.00 to 104.75. Quarter steps are exact in
        // a double, so the sums pick up no rounding error.
        const double price = 5 + (name % 400) * 0.25;
        sum += qty * price;
        // One line in fifty carries no code (a discount or a comment).
        if (random.below(50) == 0)
          sqlite3_bind_null(pr, 1);
        else
          sqlite3_bind_double(pr, 1, 1000 + name);
        sqlite3_bind_int64(pr, 2, number);
        bindText(pr, 3, when);
        // The code is stored here even when di_pr was left null above.
        bindText(pr, 4, QByteArray::number(1000 + name));
        bindText(pr, 5, nameOf(name));
        sqlite3_bind_double(pr, 6, qty);
        sqlite3_bind_double(pr, 7, price);
        sqlite3_bind_double(pr, 8, qty * price);
        bindText(pr, 9, name % 3 ? QByteArrayLiteral("А") : QByteArrayLiteral("Б"));
        bindText(pr, 10, zns[reg]);
        run(db, pr);
      }
      daySum += sum;
      sqlite3_bind_int64(ch, 1, number);
      bindText(ch, 2, when);
      sqlite3_bind_int64(ch, 3, day);
      bindText(ch, 4, QByteArray::number(sum, 'f', 2));
      bindText(ch, 5, zns[reg]);
      run(db, ch);
    }
    // Written for each day, even one without receipts; its number matches the z of that day's
    // receipts.
    bindText(z, 1, zns[reg]);
    sqlite3_bind_int64(z, 2, day);
    bindText(z, 3, stamp(date, 21 * 3600));
    sqlite3_bind_int64(z, 4, dayReceipts);
    bindText(z, 5, QByteArray::number(daySum, 'f', 2));
    run(db, z);
  }
  // Statements still open would make sqlite3_close() fail.
  sqlite3_finalize(z);
  sqlite3_finalize(ch);
  sqlite3_finalize(pr);
  // In WAL mode the checkpoint moves everything into the main file, the only one salesFolder()
  // renames.
  check(db, sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr));
  sqlite3_close(db);
}

QString salesFolder(int lines) {
  const QString folder =
      QDir::temp().filePath(QStringLiteral("tillwise-bench/%1-lines").arg(lines));
  const QString path = folder + QStringLiteral("/bazes/bazess.db");
  // An existing file is used as it is, so after a change to the generated data or the schema the
  // old folder must be deleted.
  if (!QFileInfo::exists(path)) {
    QDir().mkpath(folder + QStringLiteral("/bazes"));
    const QString partial = path + QStringLiteral(".part");
    // An interrupted run may have left a half-filled file whose tables would clash with the
    // schema.
    QFile::remove(partial);
    writeSalesDatabase(partial, lines);
    // The final name appears only after the writing is done, so a run that breaks off is not taken
    // for a finished database.
    QFile::rename(partial, path);
  }
  return folder;
}

}  // namespace tw::bench

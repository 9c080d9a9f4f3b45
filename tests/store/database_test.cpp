#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/error.h"
#include "store_fixture.h"

namespace tw::test {
namespace {

using store::Database;
using store::Transaction;

TEST(Database, AMissingFileIsAnErrorAndIsNotCreated) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bazes/bazess.db"));
  Database con;
  EXPECT_THROW(con.open(path), Error);
  EXPECT_FALSE(con.isOpen());
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(StoreTest, ClosingLeavesNoLogBesideTheFile) {
  EXPECT_EQ(con.exec(QStringLiteral("UPDATE tb_zn SET inf = :inf WHERE zn = :zn"),
                     {{QStringLiteral("inf"), QStringLiteral("x")},
                      {QStringLiteral("zn"), QStringLiteral("AA1")}}),
            1);
  EXPECT_TRUE(QFile::exists(db.path() + QStringLiteral("-wal")));
  con.close();
  EXPECT_FALSE(con.isOpen());
  EXPECT_FALSE(QFile::exists(db.path() + QStringLiteral("-wal")));
  EXPECT_FALSE(QFile::exists(db.path() + QStringLiteral("-shm")));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT inf FROM tb_zn WHERE zn = 'AA1'")), "x");
}

TEST_F(StoreTest, RunsInWriteAheadModeWithNormalSync) {
  sqlite3_stmt* st = con.acquire(QStringLiteral("PRAGMA synchronous"));
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  con.release(QStringLiteral("PRAGMA synchronous"), st);
  EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA journal_mode")), "wal");
}

TEST_F(StoreTest, TransactionRollsBackUnlessCommitted) {
  const QString insert = QStringLiteral("INSERT INTO tb_type (type) VALUES (:t)");
  {
    Transaction tx(con);
    con.exec(insert, {{QStringLiteral("t"), QStringLiteral("gone")}});
  }
  {
    Transaction tx(con);
    con.exec(insert, {{QStringLiteral("t"), QStringLiteral("kept")}});
    tx.commit();
  }
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(type) FROM tb_type")), "kept");
}

TEST_F(StoreTest, AFailingStatementReportsSqliteText) {
  try {
    con.exec(QStringLiteral("SELECT nope FROM tb_zn"));
    FAIL();
  } catch (const Error& e) {
    EXPECT_TRUE(e.text().contains(QStringLiteral("nope"))) << e.text().toStdString();
  }
}

TEST(Database, DateTimesHaveOneStoredForm) {
  const QDateTime t(QDate(2016, 3, 5), QTime(9, 4, 7));
  EXPECT_EQ(store::storedDateTime(t), "2016-03-05 09:04:07");
  EXPECT_EQ(store::parseStoredDateTime(QStringLiteral("2016-03-05 09:04:07")), t);
  EXPECT_EQ(store::parseStoredDateTime(QStringLiteral("2016-03-05")), t.date().startOfDay());
  for (const char* bad : {"2016-13-05 09:04:07", "2016-03-05T09:04:07", "2016-03-05 25:00:00",
                          "05-03-16", "", "2016-03-05 09:04"})
    EXPECT_FALSE(store::parseStoredDateTime(QString::fromLatin1(bad)).isValid()) << bad;
}

}  // namespace
}  // namespace tw::test

#include "store/restore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/error.h"
#include "store/archive.h"
#include "store/backup.h"
#include "tests/backup/archive_fixture.h"
#include "tests/support/testdb.h"

namespace tw::store {
namespace {

using test::kPassword;

class Restore : public ::testing::Test {
 protected:
  // A backup of the database as it is now, taken at a start at the given second.
  QString backupNow(int second) {
    const QDateTime start(QDate(2024, 11, 2), QTime(8, 15, second));
    return backupDatabase(db_.folder(), db_.path(), start, kPassword);
  }
  QString bazes(const QString& name) const { return databaseFolder(db_.folder()) + '/' + name; }
  QString registers(const QString& path) const {
    return test::scalarIn(path, QStringLiteral("SELECT group_concat(zn, ',') FROM "
                                               "(SELECT zn FROM tb_zn ORDER BY zn)"));
  }
  QStringList bazesFiles() const {
    return QDir(databaseFolder(db_.folder()))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  test::TestDatabase db_;
};

TEST_F(Restore, BringsBackTheBackedUpRowsAndKeepsTheReplacedDatabase) {
  db_.exec(QStringLiteral("INSERT INTO tb_zn (zn) VALUES ('A')"));
  const QString archive = backupNow(1);
  db_.exec(QStringLiteral("DELETE FROM tb_zn; INSERT INTO tb_zn (zn) VALUES ('B')"));

  const QString kept = DatabaseRestore(db_.folder(), archive, kPassword).install();

  EXPECT_EQ(kept, bazes(QStringLiteral("bazess_2.db")));
  EXPECT_EQ(registers(db_.path()), QStringLiteral("A"));
  EXPECT_EQ(registers(kept), QStringLiteral("B"));
  // Neither log files nor the temporary folder are left beside the restored file.
  EXPECT_EQ(bazesFiles(),
            (QStringList{QStringLiteral("bazess.db"), QStringLiteral("bazess_2.db")}));
}

TEST_F(Restore, SecondRestoreKeepsTheFirstCopyUnderANumberedName) {
  db_.exec(QStringLiteral("INSERT INTO tb_zn (zn) VALUES ('A')"));
  const QString archive = backupNow(1);
  db_.exec(QStringLiteral("INSERT INTO tb_zn (zn) VALUES ('B')"));
  DatabaseRestore(db_.folder(), archive, kPassword).install();
  db_.exec(QStringLiteral("INSERT INTO tb_zn (zn) VALUES ('C')"));

  DatabaseRestore(db_.folder(), archive, kPassword).install();

  EXPECT_EQ(registers(db_.path()), QStringLiteral("A"));
  EXPECT_EQ(registers(bazes(QStringLiteral("bazess_2.db"))), QStringLiteral("A,C"));
  EXPECT_EQ(registers(bazes(QStringLiteral("bazess_3.db"))), QStringLiteral("A,B"));
}

TEST_F(Restore, ExtractAloneLeavesEveryFileAsItWas) {
  const QString archive = backupNow(1);
  db_.exec(QStringLiteral("INSERT INTO tb_zn (zn) VALUES ('B')"));
  const auto before = test::snapshot(db_.folder());
  {
    DatabaseRestore restore(db_.folder(), archive, kPassword);
    restore.extract();
  }
  EXPECT_EQ(test::snapshot(db_.folder()), before);
}

TEST_F(Restore, NoLogOfTheOldDatabaseIsJoinedToTheNewOne) {
  db_.exec(QStringLiteral("INSERT INTO tb_zn (zn) VALUES ('A')"));
  const QString archive = backupNow(1);
  const QString wal = db_.path() + QStringLiteral("-wal");

  struct Case {
    const char* name;
    void (*leave)(const test::TestDatabase&);
    QString keptRegisters;  // empty: no kept copy to check
  };
  const Case cases[] = {
      {"sound database, crash left rows in its log",
       [](const test::TestDatabase& db) {
         test::leaveInLog(db.path(), QStringLiteral("INSERT INTO tb_zn (zn) VALUES ('W')"));
       },
       QStringLiteral("A,W")},
      {"log whose database is gone",
       [](const test::TestDatabase& db) {
         test::leaveInLog(db.path(), QStringLiteral("DELETE FROM tb_zn"));
         ASSERT_TRUE(QFile::remove(db.path()));
       },
       QString()},
      {"damaged database with its log",
       [](const test::TestDatabase& db) {
         // A change that leaves page 1 alone, so the log cannot make the file readable again.
         test::leaveInLog(db.path(), QStringLiteral("UPDATE tb_zn SET ip = '10.0.0.9'"));
         test::writeFile(db.path(), QByteArray(8192, 'x'));
       },
       QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.leave(db_);
    ASSERT_TRUE(QFileInfo::exists(wal));
    const QString kept = DatabaseRestore(db_.folder(), archive, kPassword).install();
    EXPECT_FALSE(QFileInfo::exists(wal));
    EXPECT_FALSE(QFileInfo::exists(db_.path() + QStringLiteral("-shm")));
    EXPECT_EQ(registers(db_.path()), QStringLiteral("A"));
    if (!c.keptRegisters.isEmpty()) {
      // The kept copy is whole on its own: its rows are in the file, not in a log beside it.
      QTemporaryDir alone;
      const QString copy = alone.filePath(QStringLiteral("copy.db"));
      ASSERT_TRUE(QFile::copy(kept, copy));
      EXPECT_EQ(registers(copy), c.keptRegisters);
    }
  }
}

TEST_F(Restore, RefusedArchiveChangesNothing) {
  db_.exec(QStringLiteral("INSERT INTO tb_zn (zn) VALUES ('A')"));
  const QString good = backupNow(1);
  QTemporaryDir work;
  const QByteArray database = [&] {
    test::TestDatabase source;
    source.exec(QStringLiteral("INSERT INTO tb_zn (zn) VALUES ('Z')"));
    return test::readFile(source.path());
  }();
  const QString outside = work.filePath(QStringLiteral("outside"));
  QByteArray damaged = test::readFile(good);
  // The middle of the file lies in the encrypted data, well past the entry's header.
  damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5a);

  const QByteArray withoutKf = [] {
    test::TestDatabase partial;
    partial.exec(QStringLiteral("DROP TABLE tb_kf"));
    return test::readFile(partial.path());
  }();

  struct Case {
    const char* name;
    std::vector<test::ZipEntry> entries;  // empty: use raw instead
    QByteArray raw;
    QString password;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"wrong password", {}, test::readFile(good), QStringLiteral("1111"), "Wrong password"},
      {"damaged data", {}, damaged, kPassword, ""},
      {"cut short", {}, test::readFile(good).left(300), kPassword, ""},
      {"not a zip", {}, QByteArray(2048, 'z'), kPassword, "Not a zip archive"},
      {"no database entry", {{"other.db", database}}, {}, kPassword, "holds no bazess.db"},
      {"database in a sub-folder", {{"old/bazess.db", database}}, {}, kPassword, "holds no"},
      {"entry is not a database",
       {{"bazess.db", QByteArray(8192, 'q')}},
       {},
       kPassword,
       "no database"},
      {"table missing", {{"bazess.db", withoutKf}}, {}, kPassword, "tb_kf"},
      {"climbs one level", {{"bazess.db", database}, {"../x", "x"}}, {}, kPassword, "../x"},
      {"climbs to the working folder",
       {{"bazess.db", database}, {"../../bazess.db", database}},
       {},
       kPassword,
       "outside"},
      {"absolute path",
       {{"bazess.db", database}, {outside.toUtf8(), "x"}},
       {},
       kPassword,
       "outside"},
      {"backslash", {{"bazess.db", database}, {"..\\x", "x"}}, {}, kPassword, "outside"},
      {"drive letter", {{"bazess.db", database}, {"C:/x", "x"}}, {}, kPassword, "outside"},
  };
  const auto before = test::snapshot(db_.folder());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString archive = work.filePath(QStringLiteral("case.zip"));
    if (c.entries.empty())
      test::writeFile(archive, c.raw);
    else
      test::writeZip(archive, c.entries, kPassword.toUtf8());
    try {
      DatabaseRestore(db_.folder(), archive, c.password).install();
      ADD_FAILURE() << "restored";
    } catch (const Error& e) {
      EXPECT_TRUE(e.text().contains(QLatin1String(c.says))) << e.text().toStdString();
    }
    EXPECT_EQ(test::snapshot(db_.folder()), before);
    EXPECT_FALSE(QFileInfo::exists(outside));
  }
  EXPECT_EQ(registers(db_.path()), QStringLiteral("A"));
}

}  // namespace
}  // namespace tw::store

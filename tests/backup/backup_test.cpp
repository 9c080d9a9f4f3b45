#include "store/backup.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/error.h"
#include "store/archive.h"
#include "tests/backup/archive_fixture.h"
#include "tests/support/testdb.h"

namespace tw::store {
namespace {

using test::kPassword;

const QDateTime kStart(QDate(2016, 3, 5), QTime(9, 4, 7));

// Unpacks the archive's database with 7-Zip into out and returns its path.
QString unpackWith7z(const QString& archive, const QString& out) {
  QString log;
  EXPECT_EQ(test::run7z({QStringLiteral("x"), QStringLiteral("-y"),
                         QStringLiteral("-p") + kPassword, QStringLiteral("-o") + out, archive},
                        &log),
            0)
      << log.toStdString();
  return out + QStringLiteral("/bazess.db");
}

TEST(Backup, ArchiveIsNamedByTheStartDayAndSecond) {
  test::TestDatabase db;
  const QString archive = backupDatabase(db.folder(), db.path(), kStart, kPassword);
  EXPECT_EQ(archive, db.folder() + QStringLiteral("/Arch/05-03-16/09 04 07.zip"));
  EXPECT_TRUE(QFileInfo(archive).isFile());
}

TEST(Backup, ZipToolListsOneDeflatedAesEntryAndOpensItWithThePassword) {
  test::TestDatabase db;
  db.exec(QStringLiteral("INSERT INTO tb_zn (zn, ip) VALUES ('ПН4001', '10.0.0.7')"));
  const QString archive = backupDatabase(db.folder(), db.path(), kStart, kPassword);

  QString listing;
  ASSERT_EQ(test::run7z({QStringLiteral("l"), QStringLiteral("-slt"), archive}, &listing), 0);
  const QStringList lines = listing.split(QLatin1Char('\n'));
  EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Path = "))).size(), 2)
      << "the archive itself and one entry:\n"
      << listing.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Path = bazess.db"))) << listing.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Encrypted = +"))) << listing.toStdString();
  const QStringList method = lines.filter(QRegularExpression(QStringLiteral("^Method = ")));
  ASSERT_EQ(method.size(), 1) << listing.toStdString();
  EXPECT_TRUE(method[0].contains(QStringLiteral("AES-256"))) << method[0].toStdString();
  EXPECT_TRUE(method[0].contains(QStringLiteral("Deflate"))) << method[0].toStdString();

  QTemporaryDir out;
  EXPECT_NE(test::run7z({QStringLiteral("t"), QStringLiteral("-pwrong"), archive}), 0);
  const QString copy = unpackWith7z(archive, out.path());
  EXPECT_EQ(test::scalarIn(copy, QStringLiteral("SELECT ip FROM tb_zn WHERE zn = 'ПН4001'")),
            QStringLiteral("10.0.0.7"));
  // A copy, not a conversion: it comes back in the same journal mode.
  EXPECT_EQ(test::scalarIn(copy, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
}

TEST(Backup, SecondBackupInTheSameSecondReplacesTheFirst) {
  test::TestDatabase db;
  backupDatabase(db.folder(), db.path(), kStart, kPassword);
  db.exec(QStringLiteral("INSERT INTO tb_type (type) VALUES ('пиво')"));
  const QString archive = backupDatabase(db.folder(), db.path(), kStart, kPassword);

  const QDir day(QFileInfo(archive).path());
  EXPECT_EQ(day.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("09 04 07.zip")});
  QTemporaryDir out;
  EXPECT_EQ(test::scalarIn(unpackWith7z(archive, out.path()),
                           QStringLiteral("SELECT count(*) FROM tb_type")),
            QStringLiteral("1"));
}

TEST(Backup, CopyHoldsCommittedRowsStillInTheLogFile) {
  test::TestDatabase db;
  // A second connection that never checkpoints keeps its rows in bazess.db-wal.
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(db.path().toUtf8().constData(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer,
                         "PRAGMA wal_autocheckpoint=0;"
                         "INSERT INTO tb_kf (kf) VALUES (0.5), (1.0), (20.0);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_GT(QFileInfo(db.path() + QStringLiteral("-wal")).size(), 0);
  // The fixture shows the fault: the database file alone lacks the rows.
  QTemporaryDir raw;
  ASSERT_TRUE(QFile::copy(db.path(), raw.filePath(QStringLiteral("bazess.db"))));
  ASSERT_EQ(test::scalarIn(raw.filePath(QStringLiteral("bazess.db")),
                           QStringLiteral("SELECT count(*) FROM tb_kf")),
            QStringLiteral("0"));

  const QString archive = backupDatabase(db.folder(), db.path(), kStart, kPassword);
  sqlite3_close(writer);

  QTemporaryDir out;
  EXPECT_EQ(test::scalarIn(unpackWith7z(archive, out.path()),
                           QStringLiteral("SELECT count(*) FROM tb_kf")),
            QStringLiteral("3"));
}

TEST(Backup, FailuresThrowAndWriteNoArchive) {
  struct Case {
    const char* name;
    void (*spoil)(const test::TestDatabase&);
  };
  const Case cases[] = {
      {"database missing",
       [](const test::TestDatabase& db) { ASSERT_TRUE(QFile::remove(db.path())); }},
      {"Arch is a file",
       [](const test::TestDatabase& db) {
         test::writeFile(db.folder() + QStringLiteral("/Arch"), "not a folder");
       }},
      {"database is not SQLite",
       [](const test::TestDatabase& db) {
         ASSERT_TRUE(QFile::remove(db.path()));
         test::writeFile(db.path(), QByteArray(4096, 'x'));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestDatabase db;
    c.spoil(db);
    EXPECT_THROW(backupDatabase(db.folder(), db.path(), kStart, kPassword), Error);
    EXPECT_FALSE(QFileInfo::exists(backupArchivePath(db.folder(), kStart)));
  }
}

}  // namespace
}  // namespace tw::store

// Workbooks and backup archives come from anywhere: each crafted file ends in the operation's
// clear failure with nothing changed.
#include <gtest/gtest.h>
#include <zip.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include "codetable/codegridmodel.h"
#include "codetable/excel/gridexcel.h"
#include "codetable/excel/sheettable.h"
#include "codetable/excel/xlsxpackage.h"
#include "core/error.h"
#include "store/archive.h"
#include "store/restore.h"
#include "tests/backup/archive_fixture.h"
#include "tests/excel/workbook_maker.h"
#include "tests/support/testdb.h"

namespace tw::test {
namespace {

// Puts `size` in place of the uncompressed size that the zip's local and central headers give
// for `entry`, as a crafted archive would declare it.
QByteArray withDeclaredSize(QByteArray zip, const QByteArray& entry, quint32 size) {
  struct Header {
    QByteArray signature;
    int nameLengthAt, nameAt, sizeAt;
  };
  const Header headers[] = {{QByteArray("PK\x03\x04", 4), 26, 30, 22},
                            {QByteArray("PK\x01\x02", 4), 28, 46, 24}};
  int patched = 0;
  for (const Header& h : headers) {
    for (qsizetype at = zip.indexOf(h.signature); at >= 0; at = zip.indexOf(h.signature, at + 4)) {
      const quint16 nameLength = qFromLittleEndian<quint16>(zip.constData() + at + h.nameLengthAt);
      if (zip.mid(at + h.nameAt, nameLength) != entry) continue;
      qToLittleEndian<quint32>(size, zip.data() + at + h.sizeAt);
      ++patched;
    }
  }
  EXPECT_EQ(patched, 2) << entry.toStdString();
  return zip;
}

class HostileWorkbook : public ::testing::Test {
 protected:
  HostileWorkbook() {
    grid.setGridRowCount(15000);
    grid.setCell(0, 1, QStringLiteral("17"));
    grid.setCell(1, 1, QStringLiteral("Хліб"));
  }
  QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
  void expectGridUnchanged() const {
    EXPECT_EQ(grid.gridRowCount(), 15000);
    EXPECT_EQ(grid.gridColumnCount(), 9);
    EXPECT_EQ(grid.cell(0, 1), QStringLiteral("17"));
    EXPECT_EQ(grid.cell(1, 1), QStringLiteral("Хліб"));
  }
  QTemporaryDir dir;
  CodeGridModel grid;
};

const QByteArray kTitleAndCode =
    R"(<row r="1"><c r="A1" t="inlineStr"><is><t>код</t></is></c></row>)"
    R"(<row r="2"><c r="A2"><v>5</v></c></row>)";

TEST_F(HostileWorkbook, AStyledCellFarOutsideTheTableIsRefused) {
  struct Case {
    const char* name;
    QByteArray corner;
  } cases[] = {
      {"last cell of the sheet", R"(<row r="1048576"><c r="XFD1048576" s="1"/></row>)"},
      {"column AZ, last row", R"(<row r="1048576"><c r="AZ1048576" s="1"/></row>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makePackage(path("styled.xlsx"), minimalWorkbookParts(kTitleAndCode + c.corner));
    ASSERT_LT(QFileInfo(path("styled.xlsx")).size(), 4096);
    try {
      LoadGridFromExcel(grid, path("styled.xlsx"));
      ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
      EXPECT_TRUE(e.text().contains(QLatin1String("used range"))) << e.text().toStdString();
    }
    expectGridUnchanged();
  }
  // A range just within the bound still loads.
  const int rows = int(kMaxUsedRangeCells / 9);
  makePackage(
      path("tall.xlsx"),
      minimalWorkbookParts(kTitleAndCode + "<row r=\"" + QByteArray::number(rows) + "\"><c r=\"I" +
                           QByteArray::number(rows) + "\" s=\"1\"/></row>"));
  EXPECT_TRUE(LoadGridFromExcel(grid, path("tall.xlsx")));
  EXPECT_EQ(grid.gridRowCount(), rows);
  EXPECT_EQ(grid.cell(0, 1), QStringLiteral("5"));
}

TEST_F(HostileWorkbook, APartThatDeclaresGigabytesIsRefusedBeforeItIsInflated) {
  makePackage(path("plain.xlsx"),
              minimalWorkbookParts(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
                                   R"(<row r="2"><c r="A2" t="s"><v>0</v></c></row>)",
                                   "<si><t>1</t></si>"));
  writeFile(path("bomb.xlsx"),
            withDeclaredSize(readFile(path("plain.xlsx")), "xl/sharedStrings.xml", 2000000000));
  try {
    LoadGridFromExcel(grid, path("bomb.xlsx"));
    ADD_FAILURE() << "loaded";
  } catch (const Error& e) {
    EXPECT_TRUE(e.text().contains(QLatin1String("larger than"))) << e.text().toStdString();
  }
  expectGridUnchanged();
  // Declared within the bound but past what the entry holds: damaged, not read past its end.
  writeFile(path("short.xlsx"), withDeclaredSize(readFile(path("plain.xlsx")),
                                                 "xl/sharedStrings.xml", kMaxWorkbookPartBytes));
  EXPECT_THROW(LoadGridFromExcel(grid, path("short.xlsx")), Error);
  expectGridUnchanged();
}

// A working folder with a database, and archives to restore into it.
class HostileArchive : public ::testing::Test {
 protected:
  HostileArchive() { db.exec(QStringLiteral("INSERT INTO tb_zn (zn) VALUES ('A')")); }

  // Restores the archive holding these entries; returns the refusal's text.
  QString refusal(const std::vector<ZipEntry>& entries,
                  const std::function<QByteArray(QByteArray)>& craft = {}) {
    const QString archive = work.filePath(QStringLiteral("crafted.zip"));
    writeZip(archive, entries, kPassword.toUtf8());
    if (craft) writeFile(archive, craft(readFile(archive)));
    const auto before = snapshot(db.folder());
    QString text;
    try {
      store::DatabaseRestore(db.folder(), archive, kPassword).install();
      ADD_FAILURE() << "restored";
    } catch (const Error& e) {
      text = e.text();
    }
    EXPECT_EQ(snapshot(db.folder()), before);
    return text;
  }
  // A database made from the schema, then changed by `sql`.
  static QByteArray database(const QString& sql = {}) {
    TestDatabase made;
    if (!sql.isEmpty()) made.exec(sql);
    return readFile(made.path());
  }

  TestDatabase db;
  QTemporaryDir work;
};

TEST_F(HostileArchive, AnEntryThatInflatesPastWhatItDeclaresIsRefusedWhileItIsUnpacked) {
  // Zeros compress a thousandfold; a real bomb would declare little and inflate to gigabytes.
  const QByteArray zeros(32 * 1024 * 1024, '\0');
  EXPECT_TRUE(refusal({{"bazess.db", zeros}}, [](QByteArray zip) {
                return withDeclaredSize(zip, "bazess.db", 4096);
              }).contains(QLatin1String("no database")));
  EXPECT_TRUE(refusal({{"bazess.db", database() + zeros}}, [](QByteArray zip) {
                return withDeclaredSize(zip, "bazess.db", 65536);
              }).contains(QLatin1String("holds more than the 65536 bytes it declares")));
  // Declaring more than it holds is no less damaged.
  EXPECT_FALSE(refusal({{"bazess.db", database()}}, [](QByteArray zip) {
                 return withDeclaredSize(zip, "bazess.db", 0xFFFFFFF0u);
               }).isEmpty());
}

TEST_F(HostileArchive, ADatabaseOfOtherColumnsOrObjectsIsRefused) {
  struct Case {
    const char* name;
    QString sql;
    const char* says;
  } cases[] = {
      {"other columns",
       "DROP TABLE tb_kf; CREATE TABLE tb_kf (id_kf INTEGER PRIMARY KEY, kf TEXT, note TEXT)",
       "table tb_kf"},
      {"a column of another type",
       "DROP TABLE tb_type; CREATE TABLE tb_type (id_type INTEGER PRIMARY KEY, type BLOB)",
       "table tb_type"},
      {"a trigger", "CREATE TRIGGER t AFTER INSERT ON tb_zn BEGIN DELETE FROM tb_pr; END",
       "trigger t"},
      {"a view", "CREATE VIEW v AS SELECT * FROM tb_zn", "view v"},
      {"another table", "CREATE TABLE extra (x)", "table extra"},
      {"another index", "CREATE INDEX ix_other ON tb_zn (ip)", "index ix_other"},
      {"a schema index on other columns",
       "DROP INDEX ix_k_name; CREATE INDEX ix_k_name ON tb_k (type)", "index ix_k_name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = refusal({{"bazess.db", database(c.sql)}});
    EXPECT_TRUE(text.contains(QLatin1String("no database of this program")) &&
                text.contains(QLatin1String(c.says)))
        << text.toStdString();
  }
  EXPECT_EQ(scalarIn(db.path(), QStringLiteral("SELECT zn FROM tb_zn")), QStringLiteral("A"));
}

TEST_F(HostileArchive, ADatabaseWithoutOneOfTheSchemaIndexesIsStillRestored) {
  const QString archive = work.filePath(QStringLiteral("older.zip"));
  writeZip(archive,
           {{"bazess.db", database(QStringLiteral("DROP INDEX ix_pr_name; "
                                                  "INSERT INTO tb_zn (zn) VALUES ('OLD')"))}},
           kPassword.toUtf8());
  store::DatabaseRestore(db.folder(), archive, kPassword).install();
  EXPECT_EQ(scalarIn(db.path(), QStringLiteral("SELECT zn FROM tb_zn")), QStringLiteral("OLD"));
}

}  // namespace
}  // namespace tw::test

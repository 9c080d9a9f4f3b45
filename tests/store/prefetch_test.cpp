// Rows read ahead on a thread of their own: the open that takes them reads what it would have read.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>

#include "core/error.h"
#include "store/database.h"
#include "store_fixture.h"

namespace tw::test {
namespace {

using store::Field;
using store::FieldType;
using store::Query;

// Everything an open leaves to be seen: the fields with their types, every value, whether rows
// can be changed.
QStringList picture(const Query& q) {
  QStringList out;
  out << QStringLiteral("modifiable=%1").arg(q.canModify());
  for (int f = 0; f < q.fieldCount(); ++f) {
    const Field& field = q.field(f);
    out << QStringLiteral("%1:%2:%3")
               .arg(field.name())
               .arg(int(field.type()))
               .arg(columnOf(q, field.name()).join(QLatin1Char('|')));
  }
  return out;
}

class PrefetchTest : public StoreTest {
 protected:
  QStringList openedPlainly(const QString& sql) {
    Query q(QStringLiteral("plain"), &con);
    q.setSQL(sql);
    if (q.findParam(QStringLiteral("zn"))) q.paramByName(QStringLiteral("zn")).setValue("AA1");
    q.open();
    return picture(q);
  }
};

TEST_F(PrefetchTest, AnOpenTakingReadAheadRowsShowsWhatAPlainOpenShows) {
  const char* texts[] = {
      "select * from tb_pr ORDER BY pr",
      "select * from tb_pr WHERE zn=:zn ORDER BY pr",
      // Expression columns take the type of their first value.
      "select zn, count(*) as n, sum(qty_pr) as q, max(name_pr) as m from tb_pr group by zn",
      "select T1.name_pr, T2.type, T1.zn from tb_pr T1 left join tb_k T2 on T1.name_pr = "
      "T2.name_pr",
      "select * from tb_pr WHERE zn='nobody'",
  };
  int line = 100;
  for (const char* text : texts) {
    const QString sql = QString::fromLatin1(text);
    Query plain(QStringLiteral("plain"), &con);
    plain.addField(QStringLiteral("zn"), FieldType::Text, 20);  // a declared field keeps its place
    plain.setSQL(sql);
    if (plain.findParam(QStringLiteral("zn")))
      plain.paramByName(QStringLiteral("zn")).setValue("AA1");
    plain.open();
    Query q(QStringLiteral("ahead"), &con);
    q.addField(QStringLiteral("zn"), FieldType::Text, 20);
    q.setSQL(sql);
    if (q.findParam(QStringLiteral("zn"))) q.paramByName(QStringLiteral("zn")).setValue("AA1");
    q.prefetch();
    // Written by another program after the read began, so only rows read ahead miss it.
    db.exec(QStringLiteral("INSERT INTO tb_pr (di_pr, name_pr, qty_pr, zn) VALUES (%1, 'Мёд', 1, "
                           "'AA1')")
                .arg(++line));
    q.open();
    EXPECT_EQ(picture(q), picture(plain)) << text;
  }
}

TEST_F(PrefetchTest, WhatIsWrittenThroughTheConnectionBeforeTheOpenIsRead) {
  Query q(QStringLiteral("lines"), &con);
  q.setSQL(QStringLiteral("select * from tb_pr WHERE zn=:zn ORDER BY pr"));
  q.paramByName(QStringLiteral("zn")).setValue("AA1");
  q.prefetch();
  con.exec(QStringLiteral("INSERT INTO tb_pr (di_pr, name_pr, zn) VALUES (15, 'Мёд', 'AA1')"));
  q.open();
  EXPECT_EQ(columnOf(q, QStringLiteral("name_pr")),
            QStringList({"Чай", "Хлеб", "Молоко", "Сыр", "Мёд"}));

  // A parameter changed after the read began: the open reads for the new value.
  q.close();
  q.prefetch();
  q.paramByName(QStringLiteral("zn")).setValue("BB2");
  q.open();
  EXPECT_EQ(columnOf(q, QStringLiteral("name_pr")), QStringList({"Кофе", "Сок"}));
}

TEST_F(PrefetchTest, TheReadSeesTheDatabaseAsItStoodWhenItBegan) {
  Query q(QStringLiteral("lines"), &con);
  q.setSQL(QStringLiteral("select name_pr from tb_pr WHERE zn='BB2' ORDER BY pr"));
  q.prefetch();
  // Another program writes meanwhile; the write is not held up by the read.
  db.exec(QStringLiteral("INSERT INTO tb_pr (di_pr, name_pr, zn) VALUES (23, 'Вода', 'BB2')"));
  q.open();
  EXPECT_EQ(columnOf(q, QStringLiteral("name_pr")), QStringList({"Кофе", "Сок"}));
  q.close();
  q.open();
  EXPECT_EQ(columnOf(q, QStringLiteral("name_pr")), QStringList({"Кофе", "Сок", "Вода"}));
}

TEST_F(PrefetchTest, AReadThatFailsFailsTheOpenAsAPlainReadDoes) {
  const QString sql = QStringLiteral("select abs(-9223372036854775807 - 1) as x");
  QString plainMessage;
  try {
    openedPlainly(sql);
  } catch (const Error& e) {
    plainMessage = e.text();
  }
  ASSERT_FALSE(plainMessage.isEmpty());
  Query q(QStringLiteral("failing"), &con);
  q.setSQL(sql);
  q.prefetch();
  try {
    q.open();
    ADD_FAILURE() << "opened";
  } catch (const Error& e) {
    EXPECT_EQ(e.text(), plainMessage);
  }
  EXPECT_FALSE(q.isActive());
}

TEST_F(PrefetchTest, ClosingTheDatabaseStopsALongRead) {
  Query q(QStringLiteral("endless"), &con);
  q.setSQL(QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n"));
  q.prefetch();
  QElapsedTimer timer;
  timer.start();
  con.close();
  EXPECT_LT(timer.elapsed(), 5000);  // not a speed figure: an unstopped read never ends
  EXPECT_THROW(q.open(), Error);
  // Opened again, the file is as it was: the read left no log behind.
  con.open(db.path());
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tb_pr")), QStringLiteral("6"));
}

TEST_F(PrefetchTest, DetailsOfAMovedMasterReadSideBySideAndFollowIt) {
  Query registers(QStringLiteral("qry_zn"), &con);
  registers.setSQL(QStringLiteral("select * from tb_zn ORDER BY zn"));
  store::DataSource ds(QStringLiteral("ds_zn"), &registers);
  Query lines(QStringLiteral("qry_rep"), &con);
  lines.setSQL(QStringLiteral("select * from tb_pr WHERE zn=:zn ORDER BY pr"));
  lines.setMasterSource(&ds);
  Query names(QStringLiteral("qry_k"), &con);
  names.setSQL(
      QStringLiteral("select name_pr, count(*) as n from tb_pr WHERE zn=:zn "
                     "group by name_pr order by name_pr"));
  names.setMasterSource(&ds);
  registers.open();
  lines.open();
  names.open();
  lines.setSort(QStringLiteral("name_pr DESC"));
  registers.next();
  EXPECT_EQ(columnOf(lines, QStringLiteral("name_pr")), QStringList({"Сок", "Кофе"}));
  EXPECT_EQ(lines.sort(), QStringLiteral("name_pr DESC"));
  EXPECT_EQ(columnOf(names, QStringLiteral("name_pr")), QStringList({"Кофе", "Сок"}));
  EXPECT_EQ(names.FieldByName(QStringLiteral("n")).type(), FieldType::Integer);
  registers.first();
  EXPECT_EQ(columnOf(names, QStringLiteral("name_pr")),
            QStringList({"Молоко", "Сыр", "Хлеб", "Чай"}));
}

// Runs the event loop until the query has taken its rows read ahead (or a minute has gone).
void waitUntilTaken(const Query& q) {
  QDeadlineTimer deadline(60000);
  while (q.isPending() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST_F(PrefetchTest, AQueryOpenedAheadTakesItsRowsWhenAskedOrWhenTheReadEnds) {
  for (bool asked : {true, false}) {
    Query q(QStringLiteral("lines"), &con);
    q.setSQL(QStringLiteral("select * from tb_pr WHERE zn=:zn ORDER BY pr"));
    q.paramByName(QStringLiteral("zn")).setValue("AA1");
    QSignalSpy opened(&q, &Query::afterOpen);
    QSignalSpy reset(&q, &Query::layoutReset);
    q.openAhead();
    ASSERT_TRUE(q.isPending());
    // Nobody hears of the open before the rows are in.
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    if (asked)
      EXPECT_EQ(q.recordCount(), 4);  // waits for them
    else
      waitUntilTaken(q);
    EXPECT_FALSE(q.isPending());
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_EQ(columnOf(q, QStringLiteral("name_pr")),
              QStringList({"Чай", "Хлеб", "Молоко", "Сыр"}));
    // A field beyond the declared ones comes with the rows.
    EXPECT_EQ(q.FieldByName(QStringLiteral("qty_pr")).asFloat(), 1.0);
  }
}

TEST_F(PrefetchTest, AQueryOpenedAheadReadsWhatWasWrittenBeforeItsRowsWereTaken) {
  Query q(QStringLiteral("lines"), &con);
  q.setSQL(QStringLiteral("select name_pr from tb_pr WHERE zn='BB2' ORDER BY pr"));
  q.openAhead();
  // Nothing has been shown of it, so the rows are those of the moment they are taken.
  con.exec(QStringLiteral("INSERT INTO tb_pr (di_pr, name_pr, zn) VALUES (23, 'Вода', 'BB2')"));
  EXPECT_EQ(columnOf(q, QStringLiteral("name_pr")), QStringList({"Кофе", "Сок", "Вода"}));
}

TEST_F(PrefetchTest, ClosingAQueryOpenedAheadDropsItsRead) {
  Query q(QStringLiteral("lines"), &con);
  q.setSQL(QStringLiteral("select * from tb_pr ORDER BY pr"));
  QSignalSpy reset(&q, &Query::layoutReset);
  q.openAhead();
  q.close();
  EXPECT_FALSE(q.isPending());
  EXPECT_FALSE(q.isActive());
  QCoreApplication::processEvents();
  EXPECT_FALSE(q.isActive());  // the end of the dropped read opens nothing
  EXPECT_EQ(reset.count(), 0);
  // A new text drops it too; and a query opened ahead goes away with its read running.
  q.openAhead();
  q.setSQL(QStringLiteral("select name_pr from tb_pr WHERE zn='BB2' ORDER BY pr"));
  q.open();
  EXPECT_EQ(columnOf(q, QStringLiteral("name_pr")), QStringList({"Кофе", "Сок"}));
  // The end of a dropped read does not take the rows of the next one (this one never ends).
  const QString endless = QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n");
  q.close();
  q.setSQL(endless);
  q.openAhead();
  q.close();
  q.openAhead();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(q.isPending());
  q.close();
  auto gone = std::make_unique<Query>(QStringLiteral("gone"), &con);
  gone->setSQL(endless);
  gone->openAhead();
  gone.reset();
  QCoreApplication::processEvents();
}

TEST_F(PrefetchTest, AQueryOpenedAheadOffersItsFirstRowsWhileTheRestAreRead) {
  db.exec(QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
      "INSERT INTO tb_pr (di_pr, data_pr, name_pr, qty_pr, zn) "
      "SELECT i, '2024-01-01 10:00:00', 'товар ' || i, i, 'MANY' FROM n"));
  const QString sql = QStringLiteral("select * from tb_pr WHERE zn='MANY' ORDER BY pr");
  Query q(QStringLiteral("many"), &con);
  q.setSQL(sql);
  QSignalSpy preview(&q, &Query::previewChanged);
  // Read as a grid reads them, when offered: the end of the read may be handled by the same
  // turn of the event loop.
  bool wasPending = false;
  int offered = 0;
  QList<QVariantList> shown;
  QObject::connect(&q, &Query::previewChanged, [&] {
    wasPending = q.isPending();
    offered = q.previewCount();
    for (int row = 0; row < q.previewCount(); ++row) {
      QVariantList values;
      for (int f = 0; f < 11; ++f) values << q.previewValue(row, f);
      shown << values;
    }
  });
  q.openAhead();
  ASSERT_TRUE(preview.wait(60000));
  ASSERT_TRUE(wasPending);
  ASSERT_EQ(offered, 100);
  // The rows taken begin with those shown.
  ASSERT_EQ(q.recordCount(), 500);
  EXPECT_EQ(q.previewCount(), 0);
  for (int row = 0; row < shown.size(); ++row)
    for (int f = 0; f < 11; ++f) EXPECT_EQ(q.valueAt(row, f), shown[row][f]) << row << ", " << f;

  // A view that filters or sorts shows other rows first: nothing is offered.
  q.close();
  q.setFilter(QStringLiteral("name_pr LIKE '%9%'"));
  q.setFiltered(true);
  preview.clear();
  QSignalSpy opened(&q, &Query::afterOpen);
  q.openAhead();
  ASSERT_TRUE(opened.wait(60000));
  EXPECT_EQ(preview.count(), 0);
}

// Long results are kept by helper threads, batch by batch: every row must come back as stored,
// nulls, texts, numbers and date-times alike, through a plain open and a read-ahead one.
TEST_F(PrefetchTest, EveryRowOfALongResultIsKeptAsStored) {
  constexpr int kRows = 30011;  // several batches and a partial one
  db.exec(QStringLiteral(
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
              "INSERT INTO tb_pr (di_pr, di_chek, data_pr, name_pr, qty_pr, zn) "
              "SELECT i, CASE WHEN i % 5 = 0 THEN NULL ELSE i % 97 END, "
              "printf('2024-%02d-%02d %02d:%02d:00', 1 + i % 12, 1 + i % 28, i % 24, i % 60), "
              "CASE WHEN i % 3 = 0 THEN NULL ELSE 'товар ' || (i % 1000) END, i * 0.25, 'LONG' "
              "FROM n")
              .arg(kRows));
  for (bool ahead : {false, true}) {
    Query q(QStringLiteral("long"), &con);
    q.setSQL(
        QStringLiteral("select di_pr, di_chek, data_pr, name_pr, qty_pr, cast(di_pr as integer) * "
                       "2 as twice from tb_pr "
                       "WHERE zn='LONG' ORDER BY di_pr"));
    if (ahead) q.prefetch();
    q.open();
    ASSERT_EQ(q.recordCount(), kRows);
    EXPECT_EQ(q.FieldByName(QStringLiteral("twice")).type(), FieldType::Integer);
    int wrong = 0;
    for (int row = 0; row < kRows && wrong < 5; ++row) {
      const int i = row + 1;
      const QVariant chek = q.valueAt(row, 1);
      const QVariant name = q.valueAt(row, 3);
      const QDateTime when(QDate(2024, 1 + i % 12, 1 + i % 28), QTime(i % 24, i % 60));
      const bool right =
          q.valueAt(row, 0).toInt() == i && (i % 5 == 0 ? chek.isNull() : chek.toInt() == i % 97) &&
          q.valueAt(row, 2).toDateTime() == when &&
          (i % 3 == 0 ? name.isNull()
                      : name.toString() == QStringLiteral("товар %1").arg(i % 1000)) &&
          q.valueAt(row, 4).toDouble() == i * 0.25 && q.valueAt(row, 5).toLongLong() == 2 * i;
      if (!right) {
        ++wrong;
        ADD_FAILURE() << (ahead ? "read ahead" : "plain") << ", row " << row;
      }
    }
  }
}

}  // namespace
}  // namespace tw::test

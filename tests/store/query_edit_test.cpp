// Edits written through to the table by its key, commands, sizes and transactions.
#include <QSignalSpy>

#include "core/error.h"
#include "store_fixture.h"

namespace tw::test {
namespace {

using store::DataSource;
using store::FieldType;
using store::Query;
using store::Transaction;

class QueryEditTest : public StoreTest {
 protected:
  QueryEditTest() {
    db.exec(
        QStringLiteral("INSERT INTO tb_k (name_pr, type, kf) VALUES ('Сок', 'напиток', 1),"
                       "('Сок', 'напиток', 0.5), ('Вода', 'напиток', 1.5)"));
    k.setSQL(QStringLiteral("select * from tb_k ORDER BY  name_pr ASC"));
    k.addField(QStringLiteral("name_pr"), FieldType::Text, 30);
    k.addField(QStringLiteral("type"), FieldType::Text, 30);
    k.addField(QStringLiteral("kf"), FieldType::Float).setDisplayFormat(QStringLiteral("0.000"));
    k.open();
  }
  QString table() {
    return db.scalar(QStringLiteral(
        "SELECT group_concat(name_pr || ':' || ifnull(type, '-') || ':' || ifnull(kf, '-'), ' ') "
        "FROM (SELECT * FROM tb_k ORDER BY id_k)"));
  }
  store::Field& f(const char* name) { return k.FieldByName(QLatin1String(name)); }

  Query k{QStringLiteral("qry_f"), &con};
};

TEST_F(QueryEditTest, AppendEditCancelDeleteReachTheTableByKey) {
  const QString before = table();
  EXPECT_EQ(f("id_k").type(), FieldType::AutoInc);
  EXPECT_TRUE(f("id_k").isReadOnly());
  EXPECT_THROW(f("id_k").setAsInteger(7), Error);
  EXPECT_THROW(f("kf").setAsFloat(2), Error) << "browse state takes no value";

  k.append();
  EXPECT_EQ(k.state(), Query::State::Insert);
  f("name_pr").setAsString(QStringLiteral("Пиво"));
  f("kf").setAsString(QStringLiteral("0.25"));
  k.post();
  EXPECT_GT(f("id_k").asInteger(), 3);
  EXPECT_EQ(table(), before + " Пиво:-:0.25");

  // The two rows named "Сок" differ only by their key: the edit reaches exactly one.
  ASSERT_TRUE(k.locate(QStringLiteral("name_pr;kf"), QVariantList{QStringLiteral("Сок"), 0.5}));
  k.edit();
  f("type").setAsString(QStringLiteral("сок"));
  k.cancel();
  EXPECT_EQ(f("type").asString(), "напиток");
  EXPECT_EQ(table(), before + " Пиво:-:0.25");
  k.edit();
  f("type").setAsString(QStringLiteral("сок"));
  k.post();
  EXPECT_EQ(table(), "Сок:напиток:1.0 Сок:сок:0.5 Вода:напиток:1.5 Пиво:-:0.25");

  k.deleteRecord();
  EXPECT_EQ(table(), "Сок:напиток:1.0 Вода:напиток:1.5 Пиво:-:0.25");
  EXPECT_EQ(k.recordCount(), 3);

  // Appending and then leaving the row unchanged writes nothing.
  k.append();
  k.first();
  EXPECT_EQ(k.recordCount(), 3);
  EXPECT_EQ(table(), "Сок:напиток:1.0 Вода:напиток:1.5 Пиво:-:0.25");
}

TEST_F(QueryEditTest, MovingOffAnUntouchedNewRowLandsOnTheRowAskedFor) {
  k.insert();  // the view: new row, Вода, Сок, Сок
  k.moveTo(2);
  EXPECT_EQ(k.state(), Query::State::Browse);
  EXPECT_EQ(k.recordCount(), 3);
  EXPECT_EQ(f("id_k").asInteger(), 1) << "the first Сок, shown at row 2 before the move";
}

TEST_F(QueryEditTest, AMoveOrACloseEndsAPendingEdit) {
  k.edit();
  f("kf").setAsFloat(3);
  k.next();  // a move posts
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT kf FROM tb_k WHERE id_k = 3")), "3.0");
  k.edit();
  f("kf").setAsFloat(4);
  k.close();  // a close cancels
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tb_k WHERE kf = 4")), "0");
}

TEST_F(QueryEditTest, ATooLongTextIsRefusedNamingTheFieldAndNothingIsWritten) {
  const QString before = table();
  k.append();
  f("kf").setAsFloat(1);
  try {
    f("name_pr").setAsString(QString(31, QChar(0x0416)));
    FAIL();
  } catch (const Error& e) {
    EXPECT_TRUE(e.text().contains(QStringLiteral("name_pr"))) << e.text().toStdString();
    EXPECT_TRUE(e.text().contains(QStringLiteral("30"))) << e.text().toStdString();
  }
  EXPECT_TRUE(f("name_pr").isNull());
  f("name_pr").setAsString(QString(30, QChar(0x0416)));  // thirty Cyrillic letters fit
  k.cancel();
  EXPECT_EQ(table(), before);

  // A field made at open takes its size from the declared column type.
  Query lines(QStringLiteral("lines"), &con);
  lines.setSQL(QStringLiteral("select * from tb_pr"));
  lines.open();
  EXPECT_EQ(lines.FieldByName(QStringLiteral("code_pr")).size(), 32);
  lines.edit();
  EXPECT_THROW(lines.FieldByName(QStringLiteral("code_pr")).setAsString(QString(33, 'x')), Error);
  lines.post();
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT max(length(code_pr)) FROM tb_pr")), "2");
}

TEST_F(QueryEditTest, ValuesConvertFromTextAndShowInTheirFormat) {
  ASSERT_TRUE(k.locate(QStringLiteral("name_pr"), QStringLiteral("Вода")));
  EXPECT_EQ(f("kf").displayText(), "1.500");
  EXPECT_EQ(f("kf").asString(), "1.5");
  k.edit();
  for (const char* bad : {"1,5", "abc", " 2"})
    EXPECT_THROW(f("kf").setAsString(QString::fromUtf8(bad)), Error) << bad;
  f("kf").setAsString(QString());
  EXPECT_TRUE(f("kf").isNull());
  k.cancel();
}

TEST_F(QueryEditTest, DateTimesAreStoredAsLocalTextAndReadBack) {
  Query ch(QStringLiteral("ch"), &con);
  ch.setSQL(QStringLiteral("select * from tb_ch WHERE zn=:zn"));
  ch.paramByName(QStringLiteral("zn")).setValue(QStringLiteral("CC3"));
  ch.open();
  const QDateTime when(QDate(2016, 3, 5), QTime(9, 4, 7));
  ch.append();
  ch.FieldByName(QStringLiteral("zn")).setAsString(QStringLiteral("CC3"));
  ch.FieldByName(QStringLiteral("data_ch")).setAsDateTime(when);
  ch.post();
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT data_ch FROM tb_ch WHERE zn = 'CC3'")),
            "2016-03-05 09:04:07");
  ch.close();
  ch.open();
  EXPECT_EQ(ch.FieldByName(QStringLiteral("data_ch")).asDateTime(), when);
  EXPECT_EQ(ch.FieldByName(QStringLiteral("data_ch")).asString(), "05-03-16 09:04:07");
}

TEST_F(QueryEditTest, ExecSqlRunsACommandWithNamedParameters) {
  Query lines(QStringLiteral("qry_pr"), &con);
  lines.setSQL(QStringLiteral("DELETE FROM tb_pr  WHERE zn=:zn"));
  lines.paramByName(QStringLiteral("zn")).setValue(QStringLiteral("BB2"));
  EXPECT_EQ(lines.ExecSQL(), 2);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(DISTINCT zn) FROM tb_pr")), "AA1");

  // A bound value stays a value, whatever it holds.
  lines.setSQL(QStringLiteral("INSERT INTO tb_k (name_pr) VALUES  (:p)"));
  lines.paramByName(QStringLiteral("p")).setValue(QStringLiteral("x'); DROP TABLE tb_k; --"));
  EXPECT_EQ(lines.ExecSQL(), 1);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tb_k")), "4");
}

TEST_F(QueryEditTest, AJoinIsReadOnly) {
  Query pz(QStringLiteral("qry_pz"), &con);
  pz.setSQL(
      QStringLiteral("SELECT T2.name_pr, SUM (T1.qty_pr) as summa FROM tb_pr T1 INNER JOIN "
                     "tb_k T2 ON T2.name_pr = T1.name_pr group by T2.name_pr"));
  pz.open();
  EXPECT_FALSE(pz.canModify());
  EXPECT_THROW(pz.edit(), Error);
  EXPECT_THROW(pz.append(), Error);
  EXPECT_EQ(pz.FieldByName(QStringLiteral("summa")).type(), FieldType::Float);
}

// A document and its lines in one transaction: a rollback takes the posted rows out of the
// datasets as well as out of the tables.
TEST_F(QueryEditTest, RolledBackPostsLeaveTheSnapshotsToo) {
  Query ch(QStringLiteral("ch"), &con), pr(QStringLiteral("pr"), &con);
  DataSource dsCh(QStringLiteral("ds_ch"), &ch);
  ch.setSQL(QStringLiteral("select * from tb_ch WHERE z=:z and zn=:zn"));
  ch.paramByName(QStringLiteral("z")).setValue(1);
  ch.paramByName(QStringLiteral("zn")).setValue(QStringLiteral("AA1"));
  pr.setSQL(QStringLiteral("select * from tb_pr WHERE di_chek=:di_chek  and zn=:zn"));
  pr.setMasterSource(&dsCh);
  pr.setSQL(QStringLiteral("select * from tb_pr"));
  ch.open();
  pr.open();
  ch.last();  // document 1: two lines

  auto storeDocument = [&](int number, bool commit) {
    Transaction tx(con);
    ch.append();
    ch.FieldByName(QStringLiteral("di_chek")).setAsInteger(number);
    ch.FieldByName(QStringLiteral("zn")).setAsString(QStringLiteral("AA1"));
    for (int i = 0; i < 2; ++i) {
      pr.append();
      pr.FieldByName(QStringLiteral("name_pr")).setAsString(QStringLiteral("line %1").arg(i));
      pr.post();
    }
    ch.post();
    if (commit) tx.commit();
  };
  storeDocument(7, true);
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"line 0", "line 1"}));
  QSignalSpy reset(&pr, &Query::layoutReset);
  storeDocument(8, false);
  EXPECT_GE(reset.count(), 1);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tb_ch WHERE di_chek = 8")), "0");
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tb_pr WHERE di_chek = 8")), "0");
  EXPECT_EQ(columnOf(ch, QStringLiteral("di_chek")), QStringList({"2", "1", "7"}));
  ch.locate(QStringLiteral("di_chek"), 7);
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"line 0", "line 1"}));
  EXPECT_EQ(pr.recordCount(), 2);

  // An edit and a delete rolled back come back as they were.
  {
    Transaction tx(con);
    pr.first();
    pr.edit();
    pr.FieldByName(QStringLiteral("name_pr")).setAsString(QStringLiteral("changed"));
    pr.post();
    pr.last();
    pr.deleteRecord();
  }
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"line 0", "line 1"}));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(name_pr) FROM tb_pr WHERE di_chek = 7")),
            "line 0,line 1");
}

TEST_F(QueryEditTest, SignalsTellViewsWhatChanged) {
  QSignalSpy inserted(&k, &Query::rowInserted), removed(&k, &Query::rowRemoved),
      changed(&k, &Query::rowChanged), current(&k, &Query::currentChanged);
  k.append();
  EXPECT_EQ(inserted.takeFirst().at(0).toInt(), 3);
  EXPECT_EQ(current.takeLast().at(0).toInt(), 3);
  f("name_pr").setAsString(QStringLiteral("Квас"));
  EXPECT_EQ(changed.takeFirst().at(0).toInt(), 3);
  k.cancel();
  EXPECT_EQ(removed.takeFirst().at(0).toInt(), 3);
  EXPECT_EQ(current.takeLast().at(0).toInt(), 2);
}

}  // namespace
}  // namespace tw::test

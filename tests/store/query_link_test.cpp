// Master links: parameters from the master's current row, and the in-memory pick of a linked
// query whose text has no parameters.
#include "core/error.h"
#include "store_fixture.h"

namespace tw::test {
namespace {

using store::DataSource;
using store::Query;

// The register → day → document → line chain, on the database module's texts.
class ChainTest : public StoreTest {
 protected:
  ChainTest() {
    zn.setSQL(QStringLiteral("select * from tb_zn"));
    z.setSQL(QStringLiteral("select * from tb_z WHERE zn=:zn ORDER BY tb_z.z   ASC"));
    z.setMasterSource(&dsZn);
    ch.setSQL(QStringLiteral("select * from tb_ch WHERE z=:z and zn=:zn"));
    ch.setMasterSource(&dsZ);
    pr.setSQL(QStringLiteral("select * from tb_pr WHERE di_chek=:di_chek  and zn=:zn"));
    pr.setMasterSource(&dsCh);
    for (Query* q : {&zn, &z, &ch, &pr}) q->open();
  }

  QString at(Query& q, const char* field) { return q.FieldByName(QLatin1String(field)).asString(); }

  Query zn{QStringLiteral("zn"), &con}, z{QStringLiteral("z"), &con},
      ch{QStringLiteral("ch"), &con}, pr{QStringLiteral("pr"), &con};
  DataSource dsZn{QStringLiteral("ds_zn"), &zn}, dsZ{QStringLiteral("ds_z"), &z},
      dsCh{QStringLiteral("ds_ch"), &ch};
};

TEST_F(ChainTest, EveryLevelFollowsItsMasterAndComparesTheRegister) {
  EXPECT_EQ(pr.linkingColumns(), QStringList({"di_chek", "zn"}));
  EXPECT_EQ(columnOf(z, QStringLiteral("z")), QStringList({"1", "2"}));
  EXPECT_EQ(columnOf(ch, QStringLiteral("di_chek")), QStringList({"2", "1"}));
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"Чай"}));

  ch.next();
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"Хлеб", "Молоко"}));

  // The second register holds day 1 and documents 1 and 2 as well.
  zn.next();
  EXPECT_EQ(columnOf(z, QStringLiteral("zn")), QStringList({"BB2"}));
  EXPECT_EQ(columnOf(ch, QStringLiteral("sum_ch")), QStringList({"30.00", "10.00"}));
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"Кофе"}));
  ch.next();
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"Сок"}));

  zn.first();
  z.last();
  EXPECT_EQ(columnOf(ch, QStringLiteral("di_chek")), QStringList({"3"}));
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"Сыр"}));
}

// Documents stored out of order show in order on every day the user moves to; only a new text
// (or a reopen) drops the order.
TEST_F(ChainTest, AMasterMoveKeepsTheDetailsSortANewTextDropsIt) {
  db.exec(QStringLiteral("INSERT INTO tb_ch (di_chek, z, zn) VALUES (5, 2, 'AA1'), (4, 2, 'AA1')"));
  ch.setSort(QStringLiteral("di_chek ASC"));
  EXPECT_EQ(columnOf(ch, QStringLiteral("di_chek")), QStringList({"1", "2"}));
  z.next();
  EXPECT_EQ(ch.sort(), "di_chek ASC");
  EXPECT_EQ(columnOf(ch, QStringLiteral("di_chek")), QStringList({"3", "4", "5"}));
  zn.next();  // the register's move re-runs the day query, which moves the documents again
  EXPECT_EQ(columnOf(ch, QStringLiteral("di_chek")), QStringList({"1", "2"}));
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"Кофе"}))
      << "the details follow the sorted first row";

  ch.setSQL(QStringLiteral("select * from tb_ch WHERE z=:z and zn=:zn"));
  ch.open();
  EXPECT_EQ(ch.sort(), "");
  zn.first();
  z.last();
  EXPECT_EQ(columnOf(ch, QStringLiteral("di_chek")), QStringList({"3", "5", "4"}));
}

TEST_F(ChainTest, AnEmptyMasterLeavesItsDetailsEmpty) {
  db.exec(QStringLiteral("DELETE FROM tb_zn"));
  zn.close();
  zn.open();
  EXPECT_EQ(z.recordCount(), 0);
  EXPECT_EQ(ch.recordCount(), 0);
  EXPECT_EQ(pr.recordCount(), 0);
}

TEST_F(ChainTest, NewRowsStartWithTheMastersLinkingValues) {
  ch.append();
  EXPECT_EQ(at(ch, "z"), "1");
  EXPECT_EQ(at(ch, "zn"), "AA1");
  EXPECT_TRUE(ch.FieldByName(QStringLiteral("di_chek")).isNull());
  EXPECT_EQ(pr.recordCount(), 0) << "the detail follows the new, still empty document";
  ch.FieldByName(QStringLiteral("di_chek")).setAsInteger(9);
  pr.append();
  EXPECT_EQ(at(pr, "di_chek"), "9");
  EXPECT_EQ(at(pr, "zn"), "AA1");
  pr.FieldByName(QStringLiteral("name_pr")).setAsString(QStringLiteral("Новый"));
  pr.post();
  ch.post();
  EXPECT_EQ(
      db.scalar(QStringLiteral("SELECT zn || '/' || di_chek FROM tb_pr WHERE name_pr = 'Новый'")),
      "AA1/9");
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"Новый"}));
}

TEST_F(ChainTest, WithoutParametersTheDetailPicksInMemory) {
  pr.setSQL(QStringLiteral("select * from tb_pr"));
  pr.open();
  EXPECT_EQ(pr.linkingColumns(), QStringList({"di_chek", "zn"}));
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"Чай"}));

  struct Step {
    const char* move;
    QStringList names;
  } steps[] = {{"ch.next", {"Хлеб", "Молоко"}},
               {"zn.next", {"Кофе"}},  // same day and document numbers, other register
               {"ch.next", {"Сок"}},
               {"ch.first", {"Кофе"}}};
  for (const Step& step : steps) {
    StatementCounter counter(con);
    const QString move = QString::fromUtf8(step.move);
    if (move == "ch.next") ch.next();
    if (move == "ch.first") ch.first();
    if (move == "zn.next") {
      zn.next();
      counter.count = 0;  // the register move re-runs the day and document queries only
      ch.next();
      ch.prior();
    }
    EXPECT_EQ(counter.count, 0) << step.move;
    EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), step.names) << step.move;
  }

  // The pick also keeps a sort and a name filter on top.
  ch.next();
  pr.close();
  pr.open();
  pr.setSort(QStringLiteral("name_pr ASC"));
  zn.first();
  ch.last();
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"Молоко", "Хлеб"}));
  pr.setFilter(QStringLiteral("name_pr LIKE 'Х%'"));
  pr.setFiltered(true);
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"Хлеб"}));

  // A text with parameters links by its parameters again.
  pr.setSQL(QStringLiteral("select * from tb_pr WHERE di_chek=:di_chek  and zn=:zn"));
  pr.setFiltered(false);
  pr.open();
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"Хлеб", "Молоко"}));
}

TEST_F(ChainTest, PickedRowsTakeNewLinesAndForgetDeletedOnes) {
  pr.setSQL(QStringLiteral("select * from tb_pr"));
  pr.open();
  ch.next();  // AA1 document 1
  pr.append();
  pr.FieldByName(QStringLiteral("name_pr")).setAsString(QStringLiteral("Вода"));
  pr.post();
  ch.prior();
  ch.next();
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"Хлеб", "Молоко", "Вода"}));
  pr.first();
  pr.deleteRecord();
  ch.prior();
  ch.next();
  EXPECT_EQ(columnOf(pr, QStringLiteral("name_pr")), QStringList({"Молоко", "Вода"}));
}

TEST_F(ChainTest, AParameterNoMasterFieldMatchesKeepsItsOwnValue) {
  ch.close();
  ch.setSQL(
      QStringLiteral("select * from tb_ch  where  data_ch BETWEEN  :datN and :datK  AND zn=:zn"));
  ch.paramByName(QStringLiteral("datN")).setValue(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
  ch.paramByName(QStringLiteral("datK")).setValue(QDateTime(QDate(2024, 1, 1), QTime(10, 30)));
  ch.open();
  EXPECT_EQ(columnOf(ch, QStringLiteral("di_chek")), QStringList({"1"}));
  zn.next();
  EXPECT_EQ(ch.recordCount(), 0) << "BB2's documents of that day are later";
}

// "select * from tb_pr" reads the lines of each document as it is first picked; a text that
// is not the whole table as it stands ("WHERE 1") reads every line at the open. Both must show
// the same rows, in the same order, whatever is written meanwhile.
TEST_F(ChainTest, APickReadByDocumentShowsWhatAWholeReadShows) {
  struct Case {
    const char* what;
    const char* meanwhile;  // run on the connection after the open
  };
  const Case cases[] = {
      {"nothing written", ""},
      {"a line of an unpicked document deleted", "DELETE FROM tb_pr WHERE name_pr = 'Сок'"},
      {"a line of an unpicked document changed",
       "UPDATE tb_pr SET name_pr = 'Кекс' WHERE name_pr = 'Кофе'"},
      {"a line stored later", "INSERT INTO tb_pr (di_chek, name_pr, zn) VALUES (1, 'Вода', 'BB2')"},
  };
  for (const Case& c : cases) {
    db.exec(QStringLiteral("DELETE FROM tb_pr"));
    db.exec(QString::fromUtf8(kJournalRows)
                .section(QStringLiteral("INSERT INTO tb_pr"), 1)
                .prepend(QStringLiteral("INSERT INTO tb_pr")));
    QList<QStringList> seen[2];
    for (int whole = 0; whole < 2; ++whole) {
      zn.first();
      pr.setSQL(whole ? QStringLiteral("select * from tb_pr WHERE 1")
                      : QStringLiteral("select * from tb_pr"));
      pr.open();
      if (*c.meanwhile) con.exec(QString::fromUtf8(c.meanwhile));
      for (zn.first(); !zn.eof(); zn.next())
        for (z.first(); !z.eof(); z.next())
          for (ch.first(); !ch.eof(); ch.next())
            seen[whole] << columnOf(pr, QStringLiteral("name_pr"));
      pr.close();
      // Undo what was written for the other reading.
      db.exec(QStringLiteral("DELETE FROM tb_pr"));
      db.exec(QString::fromUtf8(kJournalRows)
                  .section(QStringLiteral("INSERT INTO tb_pr"), 1)
                  .prepend(QStringLiteral("INSERT INTO tb_pr")));
    }
    EXPECT_EQ(seen[0], seen[1]) << c.what;
    EXPECT_EQ(seen[0].size(), 5) << c.what;
  }
}

}  // namespace
}  // namespace tw::test

// Parameters, browsing, the client-side sort and the name filter.
#include "core/error.h"
#include "store_fixture.h"

namespace tw::test {
namespace {

using store::Query;

class QueryViewTest : public StoreTest {
 protected:
  Query lines{QStringLiteral("qry_rep"), &con};
};

TEST_F(QueryViewTest, ParametersAreSetByName) {
  lines.setSQL(QStringLiteral("select * from tb_pr WHERE zn=:zn and di_chek=:di_chek ORDER BY pr"));
  ASSERT_EQ(lines.params().size(), 2u);
  lines.paramByName(QStringLiteral("zn")).setValue(QStringLiteral("AA1"));
  lines.paramByName(QStringLiteral("di_chek")).setValue(1);
  lines.open();
  EXPECT_EQ(columnOf(lines, QStringLiteral("name_pr")), QStringList({"Хлеб", "Молоко"}));
  EXPECT_THROW(lines.paramByName(QStringLiteral("z")), Error);

  // A new text keeps the value of a parameter of the same name and closes the query.
  lines.setSQL(QStringLiteral("select * from tb_pr WHERE zn=:zn ORDER BY pr"));
  EXPECT_FALSE(lines.isActive());
  lines.open();
  EXPECT_EQ(lines.recordCount(), 4);
}

TEST_F(QueryViewTest, ParameterNamesInsideLiteralsAreNotParameters) {
  lines.setSQL(QStringLiteral(
      "select * from tb_pr WHERE name_pr <> ':x' and zn=:zn -- :y\n and data_pr > '10:00'"));
  ASSERT_EQ(lines.params().size(), 1u);
  EXPECT_EQ(lines.params()[0].name(), "zn");
}

TEST_F(QueryViewTest, BrowsingKeepsEofAndBofAsTheLoopsExpect) {
  lines.setSQL(QStringLiteral("select * from tb_pr WHERE zn=:zn ORDER BY pr"));
  lines.paramByName(QStringLiteral("zn")).setValue(QStringLiteral("BB2"));
  lines.open();
  EXPECT_TRUE(lines.bof());
  QStringList seen;
  while (!lines.eof()) {
    seen << lines.FieldByName(QStringLiteral("name_pr")).asString();
    lines.next();
  }
  EXPECT_EQ(seen, QStringList({"Кофе", "Сок"}));
  EXPECT_EQ(lines.recNo(), 1);
  lines.prior();
  EXPECT_FALSE(lines.bof());
  lines.prior();
  EXPECT_TRUE(lines.bof());
  EXPECT_EQ(lines.moveBy(5), 1);
  EXPECT_TRUE(lines.eof());
  EXPECT_TRUE(lines.locate(QStringLiteral("name_pr"), QStringLiteral("Кофе")));
  EXPECT_EQ(lines.recNo(), 0);
  EXPECT_FALSE(lines.locate(QStringLiteral("name_pr"), QStringLiteral("нет")));
  EXPECT_EQ(lines.recNo(), 0);

  lines.paramByName(QStringLiteral("zn")).setValue(QStringLiteral("none"));
  lines.close();
  lines.open();
  EXPECT_TRUE(lines.eof() && lines.bof());
  EXPECT_EQ(lines.FieldByName(QStringLiteral("name_pr")).asString(), "");
}

TEST_F(QueryViewTest, SortOrdersInMemoryStablyAndReopenDropsIt) {
  // Equal sums keep the fetched order; the fetched order is by key.
  db.exec(QStringLiteral("UPDATE tb_pr SET sum_pr = 5 WHERE pr IN (1, 3, 5)"));
  lines.setSQL(QStringLiteral("select * from tb_pr ORDER BY pr"));
  lines.open();
  const QStringList fetched = columnOf(lines, QStringLiteral("pr"));
  struct Case {
    const char* order;
    QStringList keys;
  } cases[] = {
      {"sum_pr ASC", {"6", "2", "1", "3", "5", "4"}},
      {"sum_pr DESC", {"4", "1", "3", "5", "2", "6"}},
      {"  di_pr   desc ", {"6", "5", "4", "3", "2", "1"}},
      {"", fetched},
  };
  for (const Case& c : cases) {
    {
      StatementCounter counter(con);
      lines.setSort(QString::fromUtf8(c.order));
      EXPECT_EQ(counter.count, 0) << c.order;
    }
    EXPECT_EQ(columnOf(lines, QStringLiteral("pr")), c.keys) << c.order;
  }

  lines.locate(QStringLiteral("pr"), 4);
  lines.setSort(QStringLiteral("qty_pr DESC"));
  EXPECT_EQ(lines.recNo(), 0) << "sorting puts the query on its first row";
  EXPECT_EQ(lines.FieldByName(QStringLiteral("pr")).asInteger(), 5);

  lines.close();
  lines.open();
  EXPECT_EQ(lines.sort(), "");
  EXPECT_EQ(columnOf(lines, QStringLiteral("pr")), fetched);

  for (const char* bad : {"sum_pr UP", "sum_pr, pr", "nosuch ASC", "sum_pr ASC; DROP"})
    EXPECT_THROW(lines.setSort(QString::fromUtf8(bad)), Error) << bad;
  lines.close();
  EXPECT_THROW(lines.setSort(QStringLiteral("pr ASC")), Error) << "a closed query refuses";
}

TEST_F(QueryViewTest, NameFilterTakesQuotedTextAndSurvivesReopening) {
  db.exec(
      QStringLiteral("UPDATE tb_pr SET name_pr = 'O''Neil cola' WHERE pr = 1;"
                     "UPDATE tb_pr SET name_pr = 'big o''ne' WHERE pr = 2;"
                     "UPDATE tb_pr SET name_pr = 'Oneill' WHERE pr = 3;"));
  lines.setSQL(QStringLiteral("select * from tb_pr ORDER BY pr"));
  lines.open();
  lines.next();
  lines.setFilter(QStringLiteral("name_pr  LIKE '%O''Ne%'"));
  lines.setFiltered(true);
  EXPECT_EQ(columnOf(lines, QStringLiteral("pr")), QStringList({"1", "2"}));
  EXPECT_EQ(lines.recNo(), 0) << "filtering puts the query on its first row";

  lines.close();
  lines.open();
  EXPECT_EQ(columnOf(lines, QStringLiteral("pr")), QStringList({"1", "2"}));

  struct Case {
    const char* expression;
    QStringList keys;
  } cases[] = {
      {"name_pr  LIKE 'oneill'", {"3"}},   {"name_pr LIKE '%ЛЕБ'", {}},
      {"name_pr LIKE 'Мол%'", {"4"}},      {"name_pr LIKE '%o%e%'", {"1", "2", "3"}},
      {"name_pr LIKE '%''%'", {"1", "2"}},
  };
  db.exec(QStringLiteral("UPDATE tb_pr SET name_pr = 'Молоко' WHERE pr = 4"));
  lines.close();
  lines.open();
  for (const Case& c : cases) {
    lines.setFilter(QString::fromUtf8(c.expression));
    EXPECT_EQ(columnOf(lines, QStringLiteral("pr")), c.keys) << c.expression;
  }

  lines.setFilter(QStringLiteral("name_pr LIKE '%o%'"));
  for (const char* bad : {"name_pr = 'x'", "name_pr LIKE 'x' OR 1=1", "name_pr LIKE 'x''",
                          "name_pr LIKE x", "nosuch LIKE 'x'", "name_prLIKE 'x'"})
    EXPECT_THROW(lines.setFilter(QString::fromUtf8(bad)), Error) << bad;
  EXPECT_EQ(lines.filter(), "name_pr LIKE '%o%'") << "a refused expression changes nothing";

  lines.setFiltered(false);
  EXPECT_EQ(lines.recordCount(), 6);
}

}  // namespace
}  // namespace tw::test

#include "app/dbctl/dbnavigator.h"

#include <QToolButton>

#include "controls_fixture.h"

namespace tw::test {
namespace {

using dbctl::DBNavigator;
using store::Query;

class NavigatorTest : public ControlsTest {
 protected:
  NavigatorTest() { nav.setDataSource(&form.ds_zn); }
  bool enabled(DBNavigator::Button b) { return nav.button(b)->isEnabled(); }
  DBNavigator nav;
};

TEST_F(NavigatorTest, DeleteAsksFirst) {
  dialogs.confirmAnswers << false << true;
  nav.button(DBNavigator::Delete)->click();
  EXPECT_EQ(dialogs.questions, QStringList({"Удалить запись?"}));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tb_zn")), "3");
  nav.button(DBNavigator::Delete)->click();
  EXPECT_EQ(dialogs.questions.size(), 2);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(zn) FROM tb_zn")), "ZU50002,ZU50003");
  EXPECT_EQ(current("zn"), "ZU50002");
}

TEST_F(NavigatorTest, ButtonsMoveAndChangeRowsAndFollowTheState) {
  using B = DBNavigator;
  EXPECT_FALSE(enabled(B::First));
  EXPECT_FALSE(enabled(B::Prior));
  EXPECT_TRUE(enabled(B::Next));
  EXPECT_FALSE(enabled(B::Post));
  nav.button(B::Last)->click();
  EXPECT_EQ(current("zn"), "ZU50003");
  EXPECT_FALSE(enabled(B::Next));
  nav.button(B::Prior)->click();
  EXPECT_EQ(current("zn"), "ZU50002");

  nav.button(B::Insert)->click();
  EXPECT_EQ(form.qry_zn.state(), Query::State::Insert);
  EXPECT_TRUE(enabled(B::Post));
  EXPECT_TRUE(enabled(B::Cancel));
  EXPECT_FALSE(enabled(B::Edit));
  form.qry_zn.FieldByName(QStringLiteral("zn")).setAsString(QStringLiteral("JQ66001"));
  nav.button(B::Post)->click();
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tb_zn WHERE zn = 'JQ66001'")), "1");

  nav.button(B::Edit)->click();
  form.qry_zn.FieldByName(QStringLiteral("ip")).setAsString(QStringLiteral("1.2.3.4"));
  nav.button(B::Cancel)->click();
  EXPECT_EQ(form.qry_zn.state(), Query::State::Browse);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tb_zn WHERE ip = '1.2.3.4'")), "0");

  db.exec(QStringLiteral("UPDATE tb_zn SET ip = 'changed' WHERE zn = 'JQ66001'"));
  nav.button(B::Refresh)->click();
  EXPECT_EQ(current("zn"), "JQ66001") << "refresh keeps the row";
  EXPECT_EQ(current("ip"), "changed");

  form.qry_zn.close();
  for (int b = 0; b < DBNavigator::kButtonCount; ++b)
    EXPECT_FALSE(nav.button(DBNavigator::Button(b))->isEnabled()) << b;
}

TEST_F(NavigatorTest, AFailureGoesToTheErrorBox) {
  nav.button(DBNavigator::Insert)->click();
  form.qry_zn.FieldByName(QStringLiteral("zn")).setAsString(QStringLiteral("X1"));
  form.con_tb.close();
  nav.button(DBNavigator::Post)->click();
  EXPECT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(form.qry_zn.state(), Query::State::Insert) << "the row waits for a post that works";
}

}  // namespace
}  // namespace tw::test

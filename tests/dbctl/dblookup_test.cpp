#include <QSignalSpy>
#include <QTest>

#include "app/dbctl/dblookupcombobox.h"
#include "controls_fixture.h"

namespace tw::test {
namespace {

using dbctl::DBLookupComboBox;

class LookupTest : public ControlsTest {
 protected:
  LookupTest() {
    picker.setListSource(&form.ds_zn);
    picker.setKeyValue(QStringLiteral("TK48001"));
    picker.show();
  }
  void reopen() {
    form.qry_zn.close();
    form.qry_zn.setSQL(QStringLiteral("select * from tb_zn"));
    form.qry_zn.open();
  }

  DBLookupComboBox picker;
  QSignalSpy clicks{&picker, &DBLookupComboBox::clicked};
};

TEST_F(LookupTest, PickingMovesTheRegisterListThenClicks) {
  EXPECT_EQ(picker.currentText(), "TK48001");
  EXPECT_EQ(picker.count(), 3);

  struct Step {
    const char* how;
    const char* serial;
  } steps[] = {{"down", "ZU50002"},   {"down", "ZU50003"},   {"up", "ZU50002"},
               {"type T", "TK48001"}, {"list 2", "ZU50003"}, {"list 2", "ZU50003"}};
  int expectedClicks = 0;
  for (const Step& step : steps) {
    const QString how = QString::fromUtf8(step.how);
    if (how == "down") QTest::keyClick(&picker, Qt::Key_Down);
    if (how == "up") QTest::keyClick(&picker, Qt::Key_Up);
    if (how.startsWith("type ")) QTest::keyClicks(&picker, how.mid(5));
    if (how.startsWith("list ")) emit picker.activated(how.mid(5).toInt());
    ++expectedClicks;
    EXPECT_EQ(clicks.count(), expectedClicks) << step.how;
    EXPECT_EQ(current("zn"), step.serial) << step.how;
    EXPECT_EQ(picker.keyValue().toString(), step.serial) << step.how;
    EXPECT_EQ(picker.currentText(), step.serial) << step.how;
  }
  EXPECT_EQ(form.qry_z.paramByName(QStringLiteral("zn")).value().toString(), "ZU50003");
}

TEST_F(LookupTest, AReopenedListGoesBackToThePickedSerial) {
  emit picker.activated(1);
  form.qry_zn.first();  // moving through the register grid
  EXPECT_EQ(picker.currentText(), "ZU50002") << "the picker keeps its serial";
  reopen();
  EXPECT_EQ(current("zn"), "ZU50002");
  EXPECT_EQ(form.qry_rep.paramByName(QStringLiteral("zn")).value().toString(), "ZU50002");
  EXPECT_EQ(clicks.count(), 1) << "a reopen is no pick";

  db.exec(QStringLiteral("DELETE FROM tb_zn WHERE zn = 'ZU50002'"));
  reopen();
  EXPECT_EQ(form.qry_zn.recNo(), 0);
  EXPECT_EQ(current("zn"), "TK48001");
  EXPECT_EQ(picker.currentIndex(), -1);
  EXPECT_EQ(picker.currentText(), "");
  EXPECT_EQ(picker.count(), 2);
}

TEST_F(LookupTest, PickingFirstPostsAPendingEditOfTheList) {
  form.qry_zn.edit();
  form.qry_zn.FieldByName(QStringLiteral("inf")).setAsString(QStringLiteral("новый заголовок"));
  emit picker.activated(2);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT inf FROM tb_zn WHERE zn = 'TK48001'")),
            "новый заголовок");
  EXPECT_EQ(current("zn"), "ZU50003");

  // A post the table refuses stops the pick.
  form.qry_zn.edit();
  db.exec(QStringLiteral("DELETE FROM tb_zn WHERE zn = 'ZU50003'"));
  form.qry_zn.FieldByName(QStringLiteral("inf")).setAsString(QStringLiteral("x"));
  emit picker.activated(0);
  EXPECT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(picker.keyValue().toString(), "ZU50003");
}

TEST_F(LookupTest, AnEditedSerialShowsInTheList) {
  form.qry_zn.edit();
  form.qry_zn.FieldByName(QStringLiteral("zn")).setAsString(QStringLiteral("TK48009"));
  form.qry_zn.post();
  EXPECT_EQ(picker.itemText(0), "TK48009");
  EXPECT_EQ(picker.currentIndex(), -1) << "the chosen serial is no longer listed";
}

}  // namespace
}  // namespace tw::test

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "app/dbctl/dbedit.h"
#include "app/dbctl/dbgrid.h"
#include "app/dbctl/dblookupcombobox.h"
#include "tests/app/app_fixture.h"
#include "tests/journal/journal_support.h"

namespace tw::test {
namespace {

TEST(JournalPage, TheBoxTakesDigitsAndEmptiesWhenItOrItsLabelIsPressed) {
  AppFixture app("INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', 'p');");
  TForm1& f = app.form1();
  f.Edit1->clear();
  QTest::keyClicks(f.Edit1, "12a3");
  QTest::keyClick(f.Edit1, Qt::Key_Backspace);
  QTest::keyClick(f.Edit1, Qt::Key_Return);
  EXPECT_EQ(f.Edit1->text(), "123");
  QTest::keyClick(f.Edit1, Qt::Key_Left);
  QTest::keyClick(f.Edit1, Qt::Key_Delete);
  EXPECT_EQ(f.Edit1->text(), "12") << "Delete edits as in any box";

  QTest::mousePress(f.Edit1, Qt::RightButton);
  EXPECT_EQ(f.Edit1->text(), "");
  f.Edit1->setText("7");
  QTest::mousePress(f.Label10, Qt::LeftButton);
  EXPECT_EQ(f.Edit1->text(), "");

  f.Edit1->setText("7");
  emit f.DBLookupComboBox1->activated(0);  // the register the picker already holds
  EXPECT_EQ(f.Edit1->text(), "1");
}

const char* kTwoRegisters = R"(
  INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', 'p'), ('TK2', '10.0.0.2', 'p');
  INSERT INTO tb_z (zn, z) VALUES ('TK1', 3), ('TK1', 4), ('TK1', 5), ('TK1', 6), ('TK2', 5);
  INSERT INTO tb_ch (zn, z, di_chek, type_ch) VALUES ('TK1', 5, 10, 'Фиск.чек'),
    ('TK1', 5, 11, 'Фиск.чек'), ('TK2', 5, 10, 'Фиск.чек'), ('TK1', 4, 0, 'данных нет'),
    ('TK1', 6, 0, 'данных нет');
  INSERT INTO tb_pr (zn, di_chek, name_pr, di_pr) VALUES ('TK1', 10, 'a', 1), ('TK1', 11, 'b', 1),
    ('TK2', 10, 'c', 1);
)";

TEST(JournalPage, DeletingTheDataLeavesOtherRegistersAndPutsTheTextsBack) {
  AppFixture app{QString(kTwoRegisters)};
  TForm1& f = app.form1();
  store::TForm2& m = app.program->form2();
  // The first day has no receipt of its own, and the line query holds every line (as after an
  // update): the deletes still name the register.
  ASSERT_EQ(m.qry_z.FieldByName("z").asInteger(), 3);
  m.qry_pr.setSQL("select * from tb_pr");
  m.qry_pr.open();

  f.btn1->click();

  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(rowsOf(app.db, "SELECT zn, z FROM tb_z"), QStringList({"TK2|5"}));
  EXPECT_EQ(rowsOf(app.db, "SELECT zn, di_chek FROM tb_ch"), QStringList({"TK2|10"}));
  EXPECT_EQ(rowsOf(app.db, "SELECT zn, name_pr FROM tb_pr"), QStringList({"TK2|c"}));
  EXPECT_EQ(m.qry_pr.sql(), "select * from tb_pr WHERE di_chek=:di_chek and zn=:zn");
  EXPECT_EQ(m.qry_ch.sql(), "select * from tb_ch WHERE z=:z and zn=:zn");
  EXPECT_EQ(m.qry_z.sql(), "select * from tb_z WHERE zn=:zn ORDER BY tb_z.z   ASC");
  for (const store::Query* q : {&m.qry_ch, &m.qry_z, &m.qry_pr, &m.qry_rep}) {
    EXPECT_TRUE(q->isActive()) << q->objectName().toStdString();
    EXPECT_EQ(q->recordCount(), 0) << q->objectName().toStdString();
  }
}

// Puts the receipt grid on the row with this number, then deletes through the popup.
void deleteReceipt(TForm1& f, store::TForm2& m, qint64 day, qint64 number) {
  ASSERT_TRUE(m.qry_z.locate("z", day));
  ASSERT_TRUE(m.qry_ch.locate("di_chek", number));
  const QRect cell = f.dbgrd1->visualRect(f.dbgrd1->model()->index(m.qry_ch.recNo(), 0));
  QTest::mouseRelease(f.dbgrd1->viewport(), Qt::RightButton, {}, cell.center());
  EXPECT_TRUE(f.PopupMenu4->isVisible());
  f.PopupMenu4->hide();
  f.N30->trigger();
}

TEST(JournalPage, ThePopupDeletesOneReceiptOfTheActiveRegister) {
  AppFixture app{QString(kTwoRegisters)};
  TForm1& f = app.form1();
  store::TForm2& m = app.program->form2();
  f.show();
  m.qry_pr.setSQL("select * from tb_pr");
  m.qry_pr.open();

  deleteReceipt(f, m, 5, 10);

  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(rowsOf(app.db, "SELECT zn, z, di_chek FROM tb_ch ORDER BY id_ch"),
            QStringList({"TK1|5|11", "TK2|5|10", "TK1|4|0", "TK1|6|0"}));
  EXPECT_EQ(rowsOf(app.db, "SELECT zn, name_pr FROM tb_pr ORDER BY pr"),
            QStringList({"TK1|b", "TK2|c"}));
  EXPECT_EQ(m.qry_pr.sql(), "select * from tb_pr") << "the text it found stays";
  EXPECT_EQ(m.qry_z.recNo(), 0) << "the day grid starts again at its first row";

  deleteReceipt(f, m, 6, 0);
  EXPECT_EQ(rowsOf(app.db, "SELECT zn, z, di_chek FROM tb_ch ORDER BY id_ch"),
            QStringList({"TK1|5|11", "TK2|5|10", "TK1|4|0"}));
}

TEST(RegisterPage, TheGridMovesTheActiveRegisterAndStoresTypedPasswordsProtected) {
  AppFixture app(
      "INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', 'p'), "
      "('TK2', '10.0.0.2', 'q');");
  TForm1& f = app.form1();
  dbctl::DBGrid* grid = f.DBGrid2;
  f.show();
  grid->setCurrentIndex(grid->model()->index(1, 1));
  EXPECT_EQ(f.DBEdit2->text(), "10.0.0.2");
  EXPECT_EQ(f.DBLookupComboBox1->currentText(), "TK1") << "the picker keeps its serial";

  grid->edit(grid->currentIndex());
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->clear();
  QTest::keyClicks(editor, "s3cret");
  EXPECT_EQ(editor->displayText(), "******");
  QTest::keyClick(editor, Qt::Key_Return);
  grid->setCurrentIndex(grid->model()->index(0, 1));  // leaving the row posts it

  const QString stored = app.db.scalar("SELECT pass FROM tb_zn WHERE zn = 'TK2'");
  EXPECT_FALSE(stored.isEmpty());
  EXPECT_FALSE(stored.contains("s3cret"));
  EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "******");
  grid->setCurrentIndex(grid->model()->index(1, 0));
  EXPECT_EQ(f.registerPassword(), "s3cret");
}

}  // namespace
}  // namespace tw::test

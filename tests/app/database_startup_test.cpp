#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/dbctl/dbedit.h"
#include "app/dbctl/dbgrid.h"
#include "app/dbctl/dblookupcombobox.h"
#include "codetable/codegridmodel.h"
#include "tests/app/app_fixture.h"

namespace tw::test {
namespace {

const char* kTwoRegisters = R"(
  INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', '10.0.0.1', 'p1'), ('TK2', '10.0.0.2', 'p2');
  INSERT INTO tb_z (zn, z, NChk) VALUES ('TK1', 5, 3), ('TK2', 5, 9);
  INSERT INTO tb_ch (di_chek, z, zn, type_ch) VALUES (30, 5, 'TK1', 'Фиск.чек'),
    (10, 5, 'TK1', 'Фиск.чек'), (20, 5, 'TK1', 'Возврат'), (10, 5, 'TK2', 'Фиск.чек');
  INSERT INTO tb_kf (kf) VALUES (0.25), (1);
  INSERT INTO tb_type (type) VALUES ('пиво');
)";

TEST(DatabaseStartup, TheFirstRegisterIsActiveAndItsDayShowsItsDocumentsInOrder) {
  AppFixture app{QString(kTwoRegisters)};
  TForm1& f = app.form1();
  store::TForm2& m = app.program->form2();

  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(f.DBLookupComboBox1->keyValue().toString(), "TK1");
  EXPECT_EQ(f.DBLookupComboBox1->currentText(), "TK1");
  EXPECT_EQ(f.DBEdit2->text(), "10.0.0.1");
  EXPECT_EQ(m.qry_zn.FieldByName("zn").asString(), "TK1");
  ASSERT_EQ(m.qry_z.recordCount(), 1);
  EXPECT_EQ(m.qry_z.FieldByName("NChk").asInteger(), 3);
  QList<int> documents;
  for (m.qry_ch.first(); !m.qry_ch.eof(); m.qry_ch.next())
    documents << m.qry_ch.FieldByName("di_chek").asInteger();
  EXPECT_EQ(documents, QList<int>({10, 20, 30}));
  EXPECT_EQ(f.dbgrd1->model()->rowCount(), 3);
  EXPECT_EQ(f.DBGrid5->pickList(1), QStringList({"пиво"}));
  EXPECT_EQ(f.DBGrid5->pickList(2), QStringList({"0.25", "1"}));
}

TEST(DatabaseStartup, AMissingDatabaseIsReportedOnceAndTheWindowOpensEmpty) {
  AppFixture app(AppFixture::defaultNow(), QString());
  // Not the fixture's own database: start again with the file gone.
  app.program.reset();
  QFile::remove(app.db.path());
  app.dialogs.messages.clear();
  Environment env;
  env.settings = Settings::fresh();
  env.executableFolder = app.db.folder();
  env.pause = [](int) {};
  Program program(std::move(env));

  QStringList database;
  for (const auto& shown : app.dialogs.messages)
    if (shown.text == "Ошибка Базы данных (MS Access)") database << shown.title;
  EXPECT_EQ(database, QStringList({"Норбіт-Келтра"}));
  EXPECT_EQ(program.form1().DBGrid1->model()->rowCount(), 0);
  EXPECT_EQ(program.form1().DBLookupComboBox1->currentText(), "");
  EXPECT_EQ(program.form1().codeGrid->cell(0, 0), "код");
  EXPECT_FALSE(QFile::exists(app.db.path())) << "the program must never create the database";
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

TEST(ClosingTheWindow, PostsWhatWasTypedIntoTheRegisterList) {
  AppFixture app{QString(kTwoRegisters)};
  store::Query& registers = app.program->form2().qry_zn;
  registers.edit();
  registers.FieldByName("ip").setAsString("10.9.9.9");
  app.form1().close();
  EXPECT_EQ(app.db.scalar("SELECT ip FROM tb_zn WHERE zn = 'TK1'"), "10.9.9.9");
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
}

TEST(ClosingTheWindow, AnEditTheTableRefusesIsShownAndTheWindowStillCloses) {
  AppFixture app{QString(kTwoRegisters)};
  store::Query& types = app.program->form2().qry_type;
  types.append();
  // The database refuses the row: the user sees why instead of losing it without a word.
  app.db.exec(
      "CREATE TRIGGER no_types BEFORE INSERT ON tb_type BEGIN SELECT RAISE(ABORT, 'full'); END;");
  types.FieldByName("type").setAsString("сок");
  app.form1().close();
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_EQ(app.dialogs.messages[0].icon, Dialogs::Icon::Error);
  EXPECT_FALSE(app.form1().isVisible());
}

}  // namespace
}  // namespace tw::test

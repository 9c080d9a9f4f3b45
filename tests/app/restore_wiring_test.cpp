#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>

#include "store/archive.h"
#include "store/backup.h"
#include "tests/app/app_fixture.h"

namespace tw::test {
namespace {

constexpr const char* kOneRegister = "INSERT INTO tb_zn (zn, ip, pass) VALUES ('TK1', 'a', 'b');";

QString startArchive(AppFixture& app) {
  return app.db.folder() + "/Arch/05-03-16/09 04 07.zip";
}

TEST(RestoreWiring, TheDialogStartsAmongTheBackupsAndACancelChangesNothing) {
  AppFixture app{QString(kOneRegister)};
  app.form1().N29->trigger();
  ASSERT_EQ(app.dialogs.fileRequests.size(), 1);
  EXPECT_EQ(app.dialogs.fileRequests[0].folder, app.db.folder() + "/Arch");
  EXPECT_EQ(app.dialogs.fileRequests[0].filter, "*.zip");
  EXPECT_EQ(app.dialogs.fileRequests[0].fileName, "*.*");
  EXPECT_TRUE(app.program->form2().con_tb.isOpen());
  EXPECT_EQ(app.program->form2().qry_zn.recordCount(), 1);
  EXPECT_TRUE(app.started.isEmpty());
  EXPECT_FALSE(QFile::exists(app.db.folder() + "/bazes/bazess_2.db"));
}

TEST(RestoreWiring, PutsTheArchivedDatabaseBackAndRestarts) {
  AppFixture app{QString(kOneRegister)};
  app.program->form2().con_tb.exec("INSERT INTO tb_zn (zn) VALUES ('added after the backup')");
  app.dialogs.fileAnswers.enqueue(startArchive(app));
  app.form1().N29->trigger();

  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(app.started.size(), 1);
  EXPECT_EQ(app.quits, 1);
  EXPECT_EQ(app.db.scalar("SELECT count(*) FROM tb_zn"), "1");
  EXPECT_EQ(scalarAt(app.db.folder() + "/bazes/bazess_2.db", "SELECT count(*) FROM tb_zn"), "2");
}

TEST(RestoreWiring, AWrongPasswordLeavesTheDatabaseOpenAndSaysWhy) {
  AppFixture app{QString(kOneRegister)};
  // An archive made with another password.
  const QString other = store::backupDatabase(app.db.folder(), app.db.path(),
                                              QDateTime(QDate(2017, 1, 1), QTime(1, 2, 3)), "9999");
  app.dialogs.fileAnswers.enqueue(other);
  app.form1().N29->trigger();

  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_TRUE(app.dialogs.messages[0].text.startsWith("База данных не восстановлена: "));
  EXPECT_TRUE(app.started.isEmpty());
  EXPECT_TRUE(app.program->form2().con_tb.isOpen());
  app.program->form2().qry_zn.close();
  app.program->form2().qry_zn.open();
  EXPECT_EQ(app.program->form2().qry_zn.recordCount(), 1);
  EXPECT_FALSE(QFile::exists(app.db.folder() + "/bazes/bazess_2.db"));
}

}  // namespace
}  // namespace tw::test

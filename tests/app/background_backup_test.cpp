// The program packs the start's backup on the pool while its window shows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/form1.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testdb.h"

namespace tw::test {
namespace {

const QDateTime kNow(QDate(2016, 3, 5), QTime(9, 4, 7));

struct BackgroundStart {
  explicit BackgroundStart(TestDatabase& db) : saved(QDir::currentPath()) {
    QDir::setCurrent(db.folder());
    env.settings = Settings::fresh();
    env.now = [] { return kNow; };
    env.backupInBackground = true;
  }
  ~BackgroundStart() { QDir::setCurrent(saved); }
  QString saved;
  Environment env;
};

TEST(BackgroundBackup, ClosingWaitsForACompleteArchive) {
  TestDatabase db;
  BackgroundStart start(db);
  ScriptedDialogs dialogs;
  {
    TForm1 form(start.env);
    form.close();
    // Closing returned: the archive is there, whole, and nothing half written beside it.
    const QDir day(db.folder() + "/Arch/05-03-16");
    EXPECT_EQ(day.entryList(QDir::Files), QStringList({"09 04 07.zip"}));
    EXPECT_GT(QFileInfo(day.filePath("09 04 07.zip")).size(), 0);
  }
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(BackgroundBackup, AFailureIsShownOnceWhenTheWindowRuns) {
  TestDatabase db;
  QFile(db.folder() + "/Arch").open(QIODevice::WriteOnly);  // a file where the folder should be
  BackgroundStart start(db);
  ScriptedDialogs dialogs;
  TForm1 form(start.env);
  EXPECT_TRUE(dialogs.messages.isEmpty()) << "the window is built without waiting";
  form.waitForBackup();
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Error);
  EXPECT_TRUE(dialogs.messages[0].text.contains("Arch")) << dialogs.messages[0].text.toStdString();
}

}  // namespace
}  // namespace tw::test

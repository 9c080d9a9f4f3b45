#include <gtest/gtest.h>

#include <QAction>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>

#include "app/windowplace.h"
#include "tests/app/app_fixture.h"

namespace tw::test {
namespace {

TEST(Startup, LeavesTheFrameAndLogAsStartUpDefines) {
  const QDateTime now(QDate(2016, 3, 5), QTime(9, 4, 7));
  AppFixture app(now);
  TForm1& f = app.form1();

  EXPECT_EQ(f.windowTitle(), "РРО «ТІЛВАЙЗ» (QZ-L714,Norbit-Keltra,ЗЕНТ 302,КЕЛТРА.ТК) v7.2");
  const QStringList log = f.RichEdit1.entries();
  ASSERT_GE(log.size(), 3);
  EXPECT_EQ(log[0], "");
  EXPECT_EQ(log[1], "запуск программы");
  // The regional short date, two blanks, the long time without a time zone: nothing more.
  const QString date = QLocale::system().toString(now.date(), QLocale::ShortFormat);
  EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(date) + "  0?9:04:07( AM)?$")
                  .match(log[2])
                  .hasMatch())
      << log[2].toStdString();
  EXPECT_EQ(f.AppDir, QDir::currentPath());
  EXPECT_EQ(f.StartTime, now);

  EXPECT_EQ(f.dtp1->dateTime(), QDateTime(QDate(2016, 1, 1), QTime(0, 0)));
  EXPECT_EQ(f.DateTimePicker1->dateTime(), QDateTime(QDate(2016, 1, 1), QTime(0, 0)));
  EXPECT_EQ(f.dtp2->dateTime(), QDateTime(now.date(), QTime(23, 59, 59)));
  EXPECT_EQ(f.DateTimePicker2->dateTime(), QDateTime(now.date(), QTime(23, 59, 59)));

  EXPECT_EQ(f.Label1->text(), "Марка");
  EXPECT_EQ(f.Label3->text(), "RRO");
  EXPECT_EQ(f.LabelStat->text(), "");
  EXPECT_EQ(f.pgc1->currentIndex(), 0);
  EXPECT_FALSE(f.task);
}

TEST(Startup, TheWindowStandsCentredOnTheDesktop) {
  struct Case {
    QRect desktop;
    QSize frame;
    QPoint topLeft;
  } cases[] = {
      {{0, 0, 1920, 1080}, {1151, 700}, {384, 190}},
      {{1920, 0, 1280, 1024}, {1151, 700}, {1984, 162}},  // a second screen to the right
      {{0, 30, 1366, 738}, {1151, 700}, {107, 49}},       // below a panel
      {{0, 0, 1024, 600}, {1151, 700}, {0, 0}},           // too small: the title bar stays on it
  };
  for (const Case& k : cases) EXPECT_EQ(centredOnDesktop(k.desktop, k.frame), k.topLeft);

  AppFixture app;
  TForm1& f = app.form1();
  f.move(300, 200);
  f.show();
  EXPECT_EQ(f.pos(), centredOnDesktop(f.screen()->availableGeometry(), f.frameGeometry().size()));
}

TEST(Startup, PagesAndMenusInTheirOrder) {
  AppFixture app;
  TForm1& f = app.form1();
  QStringList tabs;
  for (int i = 0; i < f.pgc1->count(); ++i) tabs << f.pgc1->tabText(i);
  EXPECT_EQ(tabs, QStringList({"Кодировка РРО", "Чтение КЛЭФ", "Отчёт Продаж", "Отчёт Приказ 49",
                               "Регистрация PPO", "Таблица Типов", "Справочник"}));
  QStringList bar;
  for (QAction* a : f.menuBar()->actions()) bar << a->text();
  EXPECT_EQ(bar, QStringList({"|", "Файл", "Правка", "Настройка", "Отчёт", "Справка"}));
  QStringList file;
  for (QAction* a : f.N2->actions()) file << a->text();
  EXPECT_EQ(file, QStringList({"Открыть кодировку", "Сохранить кодировку", "Перезапустить",
                               "Восстановить БД", "Выход"}));
  QStringList sales;
  for (QAction* a : f.N22->actions()) sales << a->text();
  EXPECT_EQ(sales, QStringList({"по фильтру полный", "по товарам полный", "по товарам короткий",
                                "по товарам  за дату", "по чекам", "пользовательский"}));
}

TEST(Startup, TheVerticalBarItemDoesNothing) {
  AppFixture app;
  const QStringList before = app.form1().RichEdit1.entries();
  app.form1().N1->trigger();
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
  EXPECT_EQ(app.form1().RichEdit1.entries(), before);
}

TEST(HelpMenu, OpensFilesOfTheCurrentFolderAndTheWebPage) {
  AppFixture app;
  QTemporaryDir elsewhere;
  QDir::setCurrent(elsewhere.path());  // as a file dialog may leave it
  app.form1().N17->trigger();
  app.form1().N18->trigger();
  app.form1().N19->trigger();
  EXPECT_EQ(app.opened,
            QStringList({QDir::currentPath() + "/Help.mht", QDir::currentPath() + "/Error.mht",
                         "https://example.org/dev"}));
}

TEST(HelpMenu, AboutNamesTheDeveloper) {
  AppFixture app;
  app.form1().N20->trigger();
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_EQ(app.dialogs.messages[0].text, "Разработчик: Dev\r\rПочта: dev@example.org");
  EXPECT_EQ(app.dialogs.messages[0].title, "\"Dev\"");
}

TEST(Restart, StartsTheProgramAgainInTheWorkingFolderAndEnds) {
  AppFixture app;
  const QString appDir = app.form1().AppDir;
  QTemporaryDir elsewhere;
  QDir::setCurrent(elsewhere.path());
  app.form1().N28->trigger();
  EXPECT_EQ(QDir::currentPath(), appDir);
  ASSERT_EQ(app.started.size(), 1);
  EXPECT_TRUE(app.started[0].endsWith("|" + appDir));
  EXPECT_EQ(app.quits, 1);
}

TEST(Restart, AFolderThatIsGoneIsReportedAndNothingStarts) {
  AppFixture app;
  app.form1().AppDir = app.db.folder() + "/gone";
  app.form1().N28->trigger();
  EXPECT_TRUE(app.started.isEmpty());
  EXPECT_EQ(app.quits, 0);
  ASSERT_EQ(app.dialogs.messages.size(), 1);
  EXPECT_EQ(app.dialogs.messages[0].icon, Dialogs::Icon::Error);
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

TEST(StartupSettings, ASettingsFileThatCannotBeWrittenIsReportedOnceWithWhatItCosts) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath("blocker"));  // a file where the program's folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ScriptedDialogs dialogs;
  const Settings s = loadSettingsAtStart(dir.filePath("blocker/tillwise.ini"));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Error);
  EXPECT_TRUE(dialogs.messages[0].text.contains("tillwise.ini"));
  EXPECT_TRUE(dialogs.messages[0].text.contains("после перезапуска не откроются"));
  EXPECT_EQ(s.passwordKey.size(), 32) << "the run goes on with keys of its own";
  EXPECT_EQ(s.backupPassword.size(), 4);

  dialogs.messages.clear();
  loadSettingsAtStart(dir.filePath("tillwise.ini"));
  EXPECT_TRUE(dialogs.messages.isEmpty()) << "a writable file is no news";
}

TEST(StartupBackup, PacksTheDatabaseIntoTheDaysArchive) {
  AppFixture app(QDateTime(QDate(2016, 3, 5), QTime(9, 4, 7)));
  EXPECT_TRUE(QFile::exists(app.db.folder() + "/Arch/05-03-16/09 04 07.zip"));
  EXPECT_TRUE(app.dialogs.messages.isEmpty());
}

TEST(StartupBackup, AFailureIsShownOnceAndStartUpGoesOn) {
  TestDatabase db;
  QFile::remove(db.path());
  QFile(db.folder() + "/Arch").open(QIODevice::WriteOnly);  // a file where the folder should be
  const QString saved = QDir::currentPath();
  QDir::setCurrent(db.folder());
  {
    ScriptedDialogs dialogs;
    Environment env;
    env.settings = Settings::fresh();
    env.now = [] { return QDateTime(QDate(2016, 3, 5), QTime(9, 4, 7)); };
    TForm1 form(env);
    ASSERT_GE(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Error);
    EXPECT_EQ(form.RichEdit1.entries().value(1), "запуск программы");
  }
  QDir::setCurrent(saved);
}

}  // namespace
}  // namespace tw::test

#include "core/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include "core/error.h"

namespace tw {
namespace {

TEST(Settings, FreshValuesAreWrittenOnceAndFoundAgain) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tillwise.ini");
  const Settings first = Settings::load(path);
  EXPECT_EQ(first.passwordKey.size(), 32);
  EXPECT_TRUE(QRegularExpression("^\\d{4}$").match(first.backupPassword).hasMatch());
  const Settings again = Settings::load(path);
  EXPECT_EQ(again.passwordKey, first.passwordKey);
  EXPECT_EQ(again.backupPassword, first.backupPassword);
  EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(Settings, AFileThatCannotBeReadOrWrittenIsReportedAndLeftAsItIs) {
  QTemporaryDir dir;
  // A regular file where the settings file's folder should be: nothing can be written below it.
  QFile blocker(dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_THROW(Settings::load(dir.filePath("blocker/tillwise.ini")), Error);

  // A folder in the settings file's place reads as nothing; it must not be taken as empty and
  // given fresh keys.
  ASSERT_TRUE(QDir(dir.path()).mkdir("tillwise.ini"));
  QFile inside(dir.filePath("tillwise.ini/keep"));
  ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
  inside.close();
  EXPECT_THROW(Settings::load(dir.filePath("tillwise.ini")), Error);
  EXPECT_TRUE(QFile::exists(dir.filePath("tillwise.ini/keep")));
}

TEST(Settings, AMissingKeyIsAddedWithoutChangingTheOtherValues) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tillwise.ini");
  {
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue("BackupPassword", "0042");
    ini.setValue("DeveloperName", "Dev");
  }
  const Settings s = Settings::load(path);
  EXPECT_EQ(s.backupPassword, "0042");
  EXPECT_EQ(s.developerName, "Dev");
  EXPECT_EQ(Settings::load(path).passwordKey, s.passwordKey);
}

}  // namespace
}  // namespace tw

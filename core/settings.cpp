#include "settings.h"

#include <sodium.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "error.h"

namespace tw {

namespace {

constexpr int kKeyBytes = 32;

QString freshBackupPassword() {
  return QStringLiteral("%1").arg(randombytes_uniform(10000), 4, 10, QLatin1Char('0'));
}

QByteArray freshKey() {
  QByteArray key(kKeyBytes, '\0');
  randombytes_buf(key.data(), size_t(key.size()));
  return key;
}

}  // namespace

Settings Settings::fresh() {
  if (sodium_init() < 0) throw Error(QStringLiteral("libsodium could not be initialised"));
  Settings s;
  s.backupPassword = freshBackupPassword();
  s.developerWebPage = QStringLiteral("https://tillwise.example/");
  s.developerName = QStringLiteral("Tillwise");
  s.developerMail = QStringLiteral("support@tillwise.example");
  s.passwordKey = freshKey();
  return s;
}

Settings Settings::load(const QString& path) {
  // A file that is there but cannot be read would come back empty and be written over with fresh
  // keys, and the passwords and archives made with the old ones could never be opened again.
  const QFileInfo info(path);
  if (info.exists() && (!info.isFile() || !info.isReadable()))
    throw Error(QStringLiteral("Cannot read the settings file %1").arg(path));
  QSettings ini(path, QSettings::IniFormat);
  if (ini.status() != QSettings::NoError)
    throw Error(QStringLiteral("Cannot read the settings file %1").arg(path));
  const Settings defaults = fresh();
  Settings s;
  bool changed = false;
  auto text = [&](const char* key, const QString& fresh) {
    QString value = ini.value(QLatin1String(key)).toString();
    if (value.isEmpty()) {
      value = fresh;
      ini.setValue(QLatin1String(key), value);
      changed = true;
    }
    return value;
  };
  s.backupPassword = text("BackupPassword", defaults.backupPassword);
  s.developerWebPage = text("DeveloperWebPage", defaults.developerWebPage);
  s.developerName = text("DeveloperName", defaults.developerName);
  s.developerMail = text("DeveloperMail", defaults.developerMail);
  QByteArray key = QByteArray::fromBase64(ini.value(QStringLiteral("PasswordKey")).toByteArray());
  if (key.size() != kKeyBytes) {
    key = defaults.passwordKey;
    ini.setValue(QStringLiteral("PasswordKey"), QString::fromLatin1(key.toBase64()));
    changed = true;
  }
  s.passwordKey = key;
  if (changed) {
    ini.sync();
    if (ini.status() != QSettings::NoError)
      throw Error(QStringLiteral("Cannot write the settings file %1").arg(path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  }
  return s;
}

QString Settings::defaultPath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tillwise.ini"));
}

}  // namespace tw

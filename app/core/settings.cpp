#include "settings.h"

#include <sodium.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

Settings Settings::load(const QString& path) {
  if (sodium_init() < 0) throw Error(QStringLiteral("libsodium could not be initialised"));
  QSettings ini(path, QSettings::IniFormat);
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
  s.backupPassword = text("BackupPassword", freshBackupPassword());
  s.developerWebPage = text("DeveloperWebPage", QStringLiteral("https://tillwise.example/"));
  s.developerName = text("DeveloperName", QStringLiteral("Tillwise"));
  s.developerMail = text("DeveloperMail", QStringLiteral("support@tillwise.example"));
  QByteArray key = QByteArray::fromBase64(ini.value(QStringLiteral("PasswordKey")).toByteArray());
  if (key.size() != kKeyBytes) {
    key = freshKey();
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

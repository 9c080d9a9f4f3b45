#include "store/password.h"

#include <sodium.h>

#include <QDir>
#include <QFile>

#include "core/error.h"
#include "store/form2.h"
#include "store_fixture.h"
#include "tests/support/form2_host.h"

namespace tw::test {
namespace {

using store::isProtected;
using store::protectPassword;
using store::revealPassword;

QByteArray key(char fill) {
  return QByteArray(crypto_secretbox_KEYBYTES, fill);
}

TEST(Password, ProtectedFormOpensOnlyWithItsKey) {
  const QString password = QStringLiteral("пароль-Ω-😀-12345678");
  const QString stored = protectPassword(password, key(1));
  EXPECT_TRUE(isProtected(stored));
  EXPECT_FALSE(stored.contains(QStringLiteral("пароль")));
  EXPECT_NE(stored, protectPassword(password, key(1))) << "a fresh nonce every time";
  EXPECT_EQ(revealPassword(stored, key(1)), password);
  EXPECT_EQ(revealPassword(stored, key(2)), stored) << "another key opens nothing";
  EXPECT_EQ(revealPassword(QStringLiteral("plain"), key(1)), "plain");
  EXPECT_EQ(revealPassword(QString::fromLatin1(store::kProtectedMarker) + "@@", key(1)),
            QString::fromLatin1(store::kProtectedMarker) + "@@");
  EXPECT_EQ(revealPassword(protectPassword(QString(), key(1)), key(1)), "");
  EXPECT_THROW(protectPassword(QStringLiteral("x"), QByteArray(5, 'k')), Error);
  // Twenty characters of four UTF-8 bytes each still fit the column.
  EXPECT_LE(protectPassword(QString(20, QChar(0xD83D)).replace(QChar(0xD83D), QStringLiteral("😀")),
                            key(1))
                .size(),
            200);
}

using RecordingHost = RecordingForm2Host;

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(StoreTest, RegisterPasswordIsNeverInTheClearInTheFile) {
  con.close();
  const QString secret = QStringLiteral("Zx9-секрет");
  {
    store::TForm2 form(key(7));
    RecordingHost host;
    form.FormCreate(db.folder(), host);
    ASSERT_TRUE(host.errors.isEmpty());
    store::Query& zn = form.qry_zn;
    store::Field& pass = zn.FieldByName(QStringLiteral("pass"));
    EXPECT_EQ(pass.asString(), "pa") << "a value written in the clear by another tool is used";
    zn.edit();
    EXPECT_THROW(pass.setAsString(QString(21, 'x')), Error);
    pass.setAsString(secret);
    zn.post();
    zn.append();
    zn.FieldByName(QStringLiteral("zn")).setAsString(QStringLiteral("CC3"));
    pass.setAsString(secret);
    zn.post();
    EXPECT_EQ(pass.asString(), secret);

    const QByteArray clear = secret.toUtf8();
    EXPECT_FALSE(fileBytes(db.path()).contains(clear));
    EXPECT_FALSE(fileBytes(db.path() + QStringLiteral("-wal")).contains(clear));
    const QString stored = db.scalar(QStringLiteral("SELECT pass FROM tb_zn WHERE zn = 'AA1'"));
    EXPECT_TRUE(isProtected(stored));
    EXPECT_EQ(revealPassword(stored, key(7)), secret);
  }
  EXPECT_FALSE(fileBytes(db.path()).contains(secret.toUtf8()));

  store::TForm2 again(key(7));
  RecordingHost host;
  again.FormCreate(db.folder(), host);
  again.qry_zn.last();
  EXPECT_EQ(again.qry_zn.FieldByName(QStringLiteral("pass")).asString(), secret);
}

TEST_F(StoreTest, APasswordFromAnotherInstallationStaysAsItIsWhileTheRowIsEdited) {
  // The database came to this computer without its settings file: its password was protected
  // with another key.
  const QString foreign = protectPassword(QStringLiteral("secret"), key(9));
  db.exec(QStringLiteral("UPDATE tb_zn SET pass = '%1' WHERE zn = 'AA1'").arg(foreign));
  con.close();
  store::TForm2 form(key(7));
  RecordingHost host;
  form.FormCreate(db.folder(), host);
  store::Query& zn = form.qry_zn;
  ASSERT_TRUE(zn.locate(QStringLiteral("zn"), QStringLiteral("AA1")));
  store::Field& pass = zn.FieldByName(QStringLiteral("pass"));
  EXPECT_TRUE(store::isUnopenedPassword(pass.asString()));

  zn.edit();
  zn.FieldByName(QStringLiteral("ip")).setAsString(QStringLiteral("10.0.0.9"));
  zn.post();
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT ip FROM tb_zn WHERE zn = 'AA1'")), "10.0.0.9");
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT pass FROM tb_zn WHERE zn = 'AA1'")), foreign)
      << "kept for the key it was made with";

  zn.edit();
  pass.setAsString(QStringLiteral("typed"));
  zn.post();
  EXPECT_FALSE(store::isUnopenedPassword(pass.asString()));
  EXPECT_EQ(
      revealPassword(db.scalar(QStringLiteral("SELECT pass FROM tb_zn WHERE zn = 'AA1'")), key(7)),
      "typed");
}

}  // namespace
}  // namespace tw::test

#pragma once

#include <QByteArray>
#include <QString>

#include "store/fieldcodec.h"

namespace tw::store {

// Register passwords are kept in the database in a reversible protected form: the marker, then
// base64 of a random nonce and the secretbox of the password's UTF-8 text. A stored value without
// the marker was written in the clear by another tool and is used as it stands.
inline constexpr char kProtectedMarker[] = "$twsb1$";

// key: crypto_secretbox_KEYBYTES bytes (tw::Settings::passwordKey).
QString protectPassword(const QString& password, const QByteArray& key);
// The password itself. A value with the marker that does not open with this key (a settings file
// from another installation) is returned unchanged: it is no password in the clear either.
QString revealPassword(const QString& stored, const QByteArray& key);
bool isProtected(const QString& stored);
// True for a password as the dataset holds it that is still in its protected form: it did not open
// with this installation's key, so the register's password is not known here.
bool isUnopenedPassword(const QString& value);

// The codec of tb_zn.pass: the dataset holds the password, the file its protected form.
class PasswordCodec : public FieldCodec {
 public:
  // Throws tw::Error when the key has the wrong size.
  explicit PasswordCodec(const QByteArray& key);
  QVariant encode(const QVariant& plain) const override;
  QVariant decode(const QVariant& stored) const override;

 private:
  QByteArray key_;
};

}  // namespace tw::store

#include "password.h"

#include <sodium.h>

#include "core/error.h"

namespace tw::store {

namespace {

const QString& marker() {
  static const QString text = QString::fromLatin1(kProtectedMarker);
  return text;
}

void checkKey(const QByteArray& key) {
  if (sodium_init() < 0) throw Error(QStringLiteral("libsodium could not be initialised"));
  if (key.size() != crypto_secretbox_KEYBYTES)
    throw Error(QStringLiteral("The password key must be %1 bytes").arg(crypto_secretbox_KEYBYTES));
}

}  // namespace

bool isProtected(const QString& stored) {
  return stored.startsWith(marker());
}

bool isUnopenedPassword(const QString& value) {
  return isProtected(value);
}

QString protectPassword(const QString& password, const QByteArray& key) {
  checkKey(key);
  const QByteArray plain = password.toUtf8();
  QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(box.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.constData()),
                        static_cast<unsigned long long>(plain.size()), nonce,
                        reinterpret_cast<const unsigned char*>(key.constData()));
  return marker() + QString::fromLatin1(box.toBase64());
}

QString revealPassword(const QString& stored, const QByteArray& key) {
  if (!isProtected(stored)) return stored;
  checkKey(key);
  const QByteArray box = QByteArray::fromBase64(stored.mid(marker().size()).toLatin1());
  const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (box.size() < overhead) return stored;
  const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
  QByteArray plain(box.size() - overhead, '\0');
  if (crypto_secretbox_open_easy(
          reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
          static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
          reinterpret_cast<const unsigned char*>(key.constData())) != 0)
    return stored;
  const QString password = QString::fromUtf8(plain);
  sodium_memzero(plain.data(), size_t(plain.size()));
  return password;
}

PasswordCodec::PasswordCodec(const QByteArray& key) : key_(key) {
  checkKey(key_);
}

QVariant PasswordCodec::encode(const QVariant& plain) const {
  if (plain.isNull()) return plain;
  return protectPassword(plain.toString(), key_);
}

QVariant PasswordCodec::decode(const QVariant& stored) const {
  if (stored.isNull()) return stored;
  return revealPassword(stored.toString(), key_);
}

}  // namespace tw::store

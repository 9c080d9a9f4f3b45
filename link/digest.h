#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <optional>

// Digest access authentication (RFC 2617) as a client answers it.
namespace tw::link::digest {

struct Challenge {
  QByteArray realm;
  QByteArray nonce;
  QByteArray opaque;
  bool hasOpaque = false;
  QByteArray algorithm;  // as named, empty when the challenge names none
  QByteArrayList qop;    // the offered qualities of protection
  bool stale = false;
  // A parameter held a control character: such a challenge is never answered, so nothing of it
  // reaches a header line.
  bool controlCharacters = false;
};

// Every Digest challenge in the values of the WWW-Authenticate headers, in order; other schemes
// are skipped. Reads each value in one pass, whatever it holds.
QList<Challenge> parseChallenges(const QList<QByteArray>& headerValues);

// MD5 or MD5-sess (any letter case), or none named.
bool algorithmSupported(const Challenge& challenge);

// The quality of protection to answer with: "auth" when offered, else "auth-int" when offered,
// else empty; nullopt when qop is offered but neither of the two is.
std::optional<QByteArray> chooseQop(const Challenge& challenge);

struct Credentials {
  QByteArray userName;
  QByteArray password;
  QByteArray method;  // digest method, e.g. "GET"
  QByteArray uri;     // digest URI: path with query
  QByteArray body;    // entity body, hashed for auth-int
};

// The request-digest (32 lower-case hex digits). `nc` and `cnonce` are ignored when qop is empty.
QByteArray response(const Challenge& challenge, const Credentials& credentials,
                    const QByteArray& qop, const QByteArray& nc, const QByteArray& cnonce);

// The whole value of the Authorization header.
QByteArray authorization(const Challenge& challenge, const Credentials& credentials,
                         const QByteArray& qop, const QByteArray& nc, const QByteArray& cnonce);

// A fresh client nonce: 16 random bytes as hex.
QByteArray newCnonce();

}  // namespace tw::link::digest

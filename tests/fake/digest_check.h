#pragma once

#include <QByteArray>
#include <QMap>
#include <optional>

namespace tw::test {

// The fake register's own reading of a Digest Authorization header, written apart from the
// client's so the two cannot share a mistake. Parameter names are lower-cased.
std::optional<QMap<QByteArray, QByteArray>> parseDigestAuthorization(const QByteArray& value);

struct DigestExpectation {
  QByteArray user;
  QByteArray password;
  QByteArray realm;
  QByteArray method;
  QByteArray uri;
  QByteArray body;
};

// The response value RFC 2617 asks for, computed from the header's own nonce, nc, cnonce, qop and
// algorithm.
QByteArray expectedDigestResponse(const QMap<QByteArray, QByteArray>& params,
                                  const DigestExpectation& expectation);

}  // namespace tw::test

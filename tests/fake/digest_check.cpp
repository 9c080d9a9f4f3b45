#include "tests/fake/digest_check.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace tw::test {

namespace {

QByteArray h(const QByteArray& data) {
  return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

}  // namespace

std::optional<QMap<QByteArray, QByteArray>> parseDigestAuthorization(const QByteArray& value) {
  static const QRegularExpression scheme(QStringLiteral("^\\s*Digest\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QString text = QString::fromLatin1(value);
  const QRegularExpressionMatch head = scheme.match(text);
  if (!head.hasMatch()) return std::nullopt;
  static const QRegularExpression param(QStringLiteral(
      "\\G\\s*([A-Za-z0-9_-]+)\\s*=\\s*(?:\"((?:[^\"\\\\]|\\\\.)*)\"|([^\\s,]*))\\s*(?:,|$)"));
  QMap<QByteArray, QByteArray> params;
  qsizetype at = head.capturedEnd();
  while (at < text.size()) {
    const QRegularExpressionMatch m = param.match(text, at);
    if (!m.hasMatch()) return std::nullopt;
    QString v = m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3);
    v.replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
    params.insert(m.captured(1).toLower().toLatin1(), v.toLatin1());
    at = m.capturedEnd();
  }
  return params;
}

QByteArray expectedDigestResponse(const QMap<QByteArray, QByteArray>& params,
                                  const DigestExpectation& e) {
  const QByteArray nonce = params.value("nonce");
  const QByteArray cnonce = params.value("cnonce");
  const QByteArray qop = params.value("qop");
  QByteArray a1 = h(e.user + ":" + e.realm + ":" + e.password);
  if (params.value("algorithm").toLower() == "md5-sess") a1 = h(a1 + ":" + nonce + ":" + cnonce);
  const QByteArray a2 =
      qop == "auth-int" ? h(e.method + ":" + e.uri + ":" + h(e.body)) : h(e.method + ":" + e.uri);
  if (qop.isEmpty()) return h(a1 + ":" + nonce + ":" + a2);
  return h(a1 + ":" + nonce + ":" + params.value("nc") + ":" + cnonce + ":" + qop + ":" + a2);
}

}  // namespace tw::test

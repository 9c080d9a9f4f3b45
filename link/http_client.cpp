#include "link/http_client.h"

#include <QStringDecoder>

#include "link/digest.h"
#include "link/transport.h"

namespace tw::link {

namespace {

// At most this many requests with credentials follow the first one without.
constexpr int kAuthorizedAttempts = 3;

const QByteArrayList& commonHeaders() {
  static const QByteArrayList headers = {
      "User-Agent: Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/64.0.3282.140 Safari/537.36 OPR/51.0.2830.34",
      "Accept: "
      "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8",
      "Accept-Language: ru-RU,ru;q=0.9,en-US;q=0.8,en;q=0.7",
      "Accept-Encoding: gzip, deflate, identity",
      "Connection: keep-alive",
      "Expect:",  // keeps curl's own Expect header out
  };
  return headers;
}

bool hasControlCharacter(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
  }
  return false;
}

// The text of an answer: one character per byte, unless its Content-Type names a charset that
// can be decoded.
QString answerText(const Answer& answer) {
  const QByteArrayList types = answer.values("Content-Type");
  if (!types.isEmpty()) {
    for (const QByteArray& parameter : types.last().split(';')) {
      const QByteArray trimmed = parameter.trimmed();
      if (!trimmed.toLower().startsWith("charset=")) continue;
      QByteArray charset = trimmed.mid(8).trimmed();
      if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
        charset = charset.mid(1, charset.size() - 2);
      QStringDecoder decoder(charset.constData());
      if (decoder.isValid()) return decoder.decode(answer.body);
    }
  }
  return QString::fromLatin1(answer.body);
}

}  // namespace

struct HttpClient::Impl {
  ClientSettings settings;
  QString baseUrl;
  QString userName = QStringLiteral("1");
  QString password;
  QString methodOverride;
  AuthorizationCallback callback;
  QString statusLine;
  Transport transport;
  QByteArray lastNonce;
  quint32 nonceCount = 0;

  explicit Impl(const ClientSettings& s)
      : settings(s),
        baseUrl(QStringLiteral("http://") + s.ip),
        password(s.password),
        transport(s.connectTimeoutMs, s.readTimeoutMs, s.connectTo.toUtf8()) {}

  Answer send(Exchange& exchange, const QByteArrayList& headers, const QByteArray& authorization) {
    exchange.headerLines = headers;
    if (!authorization.isEmpty()) exchange.headerLines.append("Authorization: " + authorization);
    try {
      Answer answer = transport.send(exchange);
      statusLine = QString::fromLatin1(transport.statusLine());
      return answer;
    } catch (...) {
      statusLine = QString::fromLatin1(transport.statusLine());
      throw;
    }
  }

  // The first challenge the client can answer; nullopt when there is none.
  static std::optional<digest::Challenge> answerable(const Answer& answer, QString* why) {
    const QList<digest::Challenge> challenges =
        digest::parseChallenges(answer.values("WWW-Authenticate"));
    if (challenges.isEmpty()) *why = QStringLiteral("no Digest challenge");
    for (const digest::Challenge& challenge : challenges) {
      if (challenge.controlCharacters) {
        *why = QStringLiteral("a Digest challenge holding control characters");
      } else if (!digest::algorithmSupported(challenge)) {
        *why = QStringLiteral("unsupported Digest algorithm %1")
                   .arg(QString::fromLatin1(challenge.algorithm));
      } else if (!digest::chooseQop(challenge)) {
        *why = QStringLiteral("unsupported quality of protection");
      } else {
        return challenge;
      }
    }
    return std::nullopt;
  }

  QByteArray nextNonceCount(const QByteArray& nonce) {
    nonceCount = (nonce == lastNonce) ? nonceCount + 1 : 1;
    lastNonce = nonce;
    return QByteArray::number(nonceCount, 16).rightJustified(8, '0');
  }

  Answer request(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body,
                 const QByteArray& contentType) {
    statusLine.clear();
    transport.clearStatusLine();
    if (hasControlCharacter(settings.ip))
      throw RequestError(
          QStringLiteral("No connection: the register address holds a control character"));
    Exchange exchange;
    exchange.method = method;
    exchange.url = (baseUrl + pathAndQuery).toUtf8();
    exchange.http10 = method == "POST";
    exchange.body = body;
    QByteArrayList headers = commonHeaders();
    headers.append("Referer: " + baseUrl.toUtf8() + "/index.html");
    if (!methodOverride.isEmpty())
      headers.append("X-HTTP-Method-Override: " + methodOverride.toUtf8());
    // A byte body goes with Content-Length alone: "Content-Type:" keeps curl's default out.
    if (method == "POST")
      headers.append("Content-Type:" + (contentType.isEmpty() ? "" : " " + contentType));

    Answer answer = send(exchange, headers, {});
    std::optional<Authentication> credentials;
    QString why;
    for (int attempt = 0; answer.status == 401 && attempt < kAuthorizedAttempts; ++attempt) {
      const std::optional<digest::Challenge> challenge = answerable(answer, &why);
      if (!challenge) break;
      if (!credentials) {
        Authentication authentication{userName, password, QString::fromLatin1(method),
                                      pathAndQuery};
        if (userName.isEmpty() && callback) {
          bool handled = false;
          callback(authentication, handled);
          if (!handled) break;
        } else if (password.trimmed().isEmpty()) {
          why = QStringLiteral("no password");
          break;
        }
        credentials = authentication;
      }
      const digest::Credentials digestCredentials{
          credentials->userName.toUtf8(), credentials->password.toUtf8(),
          credentials->method.toUtf8(), credentials->uri.toUtf8(), body};
      const QByteArray qop = *digest::chooseQop(*challenge);
      const QByteArray nc = qop.isEmpty() ? QByteArray() : nextNonceCount(challenge->nonce);
      const QByteArray cnonce = digest::newCnonce();
      answer = send(exchange, headers,
                    digest::authorization(*challenge, digestCredentials, qop, nc, cnonce));
      why.clear();
    }
    if (answer.status < 200 || answer.status > 299) {
      throw RequestError(
          why.isEmpty() ? statusLine : statusLine + QStringLiteral(" (") + why + QLatin1Char(')'));
    }
    return answer;
  }
};

HttpClient::HttpClient(const ClientSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}

HttpClient::~HttpClient() = default;

const QString& HttpClient::baseUrl() const {
  return impl_->baseUrl;
}

void HttpClient::setUserName(const QString& userName) {
  impl_->userName = userName;
}

void HttpClient::setPassword(const QString& password) {
  impl_->password = password;
}

void HttpClient::setMethodOverride(const QString& value) {
  impl_->methodOverride = value;
}

void HttpClient::setAuthorizationCallback(AuthorizationCallback callback) {
  impl_->callback = std::move(callback);
}

QString HttpClient::get(const QString& pathAndQuery) {
  return answerText(impl_->request("GET", pathAndQuery, {}, {}));
}

QByteArray HttpClient::getBytes(const QString& pathAndQuery) {
  return impl_->request("GET", pathAndQuery, {}, {}).body;
}

QString HttpClient::post(const QString& pathAndQuery, const QByteArray& body) {
  return answerText(impl_->request("POST", pathAndQuery, body, {}));
}

QString HttpClient::postForm(const QString& pathAndQuery, const QStringList& lines) {
  return answerText(impl_->request("POST", pathAndQuery, lines.join(QLatin1Char('&')).toUtf8(),
                                   "application/x-www-form-urlencoded"));
}

const QString& HttpClient::statusLine() const {
  return impl_->statusLine;
}

}  // namespace tw::link

#include "link/session.h"

#include "store/password.h"

namespace tw::link {

UnknownPasswordError::UnknownPasswordError()
    : Error(QStringLiteral(
          "Пароль РРО не читается на этом компьютере: он сохранён с ключом другого файла "
          "tillwise.ini. Введите пароль РРО заново на странице «Регистрация PPO»")) {}

LinkSession::LinkSession(LinkHost& host) : host_(host) {}

LinkSession::~LinkSession() = default;

ClientSettings LinkSession::prepareClient() {
  const QString password = host_.registerPassword();
  // Sending the protected text as the password would only fail at the register, with no hint.
  if (store::isUnopenedPassword(password)) throw UnknownPasswordError();
  const QString ip = host_.registerIp();
  baseUrl_ = QStringLiteral("http://") + ip;
  host_.log(QStringLiteral("проверка связи с рро"));
  ClientSettings settings;
  settings.ip = ip;
  settings.password = password;
  settings.connectTimeoutMs = connectTimeoutMs_;
  settings.readTimeoutMs = readTimeoutMs_;
  host_.log(baseUrl_ + QStringLiteral("___") + ip);
  return settings;
}

HttpClient& LinkSession::httpsetup() {
  client_.reset();
  const ClientSettings settings = prepareClient();
  client_ = std::make_unique<HttpClient>(settings);
  return *client_;
}

void LinkSession::releaseClient() {
  client_.reset();
}

void LinkSession::IdHTTP1Authorization(Authentication& authentication, bool& handled) {
  authentication.userName = QStringLiteral("1");
  authentication.password = host_.registerPassword();
  // Only Digest challenges reach the callback.
  host_.log(QStringLiteral("Аутентификация Digest"));
  authentication.method = QStringLiteral("POST");
  host_.pause(1000);
  handled = true;
}

void LinkSession::attachAuthorization(HttpClient& client) {
  client.setUserName(QString());
  client.setPassword(QString());
  client.setAuthorizationCallback([this](Authentication& authentication, bool& handled) {
    IdHTTP1Authorization(authentication, handled);
  });
}

void LinkSession::setTimeouts(int connectMs, int readMs) {
  connectTimeoutMs_ = connectMs;
  readTimeoutMs_ = readMs;
}

void showConnectionFailureBox(LinkHost& host) {
  host.message(QStringLiteral("Нет связи с РРО. Проверте настройки"), QStringLiteral("Ошибка"));
}

void reportConnectionFailure(LinkHost& host) {
  host.log(QStringLiteral("Нет связи с РРО"));
  showConnectionFailureBox(host);
}

}  // namespace tw::link

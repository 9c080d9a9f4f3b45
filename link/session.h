#pragma once

#include <QString>
#include <memory>

#include "link/host.h"
#include "link/http_client.h"

namespace tw::link {

// The active register's password is stored protected with another installation's key (the
// database came without its tillwise.ini): it is not known here, so no request may be sent.
class UnknownPasswordError : public Error {
 public:
  UnknownPasswordError();
};

// The register link of the main window: the client set-up, the current client, and what outlives
// an operation (the last base address and the serial of the last check that found one).
class LinkSession {
 public:
  explicit LinkSession(LinkHost& host);
  ~LinkSession();

  LinkHost& host() const { return host_; }

  // `httpsetup`: releases the held client, makes a fresh one for the active register (user "1",
  // its password) and makes it current. Logs its two lines. Throws UnknownPasswordError, before
  // anything is logged or sent, when the password did not open.
  HttpClient& httpsetup();
  // The set-up's work on the calling (UI) thread alone: sets BaseUrl, logs the two lines and
  // returns what a client for the active register is made from, so another thread can make it.
  // Throws UnknownPasswordError as httpsetup does.
  ClientSettings prepareClient();
  // The current client, nullptr when none is held.
  HttpClient* client() const { return client_.get(); }
  void releaseClient();

  const QString& BaseUrl() const { return baseUrl_; }
  const QString& ConnectedSerial() const { return connectedSerial_; }
  void setConnectedSerial(const QString& serial) { connectedSerial_ = serial; }

  // `IdHTTP1Authorization`: supplies user "1" and the active register's password, logs the Digest
  // line, makes the digest's method "POST" (its URI stays the request's path with query) and
  // waits 1000 ms.
  void IdHTTP1Authorization(Authentication& authentication, bool& handled);
  // Attaches IdHTTP1Authorization to `client` after emptying its user name and password, as the
  // POSTs of the code table do.
  void attachAuthorization(HttpClient& client);

  // Tests shorten the time-outs of the clients made from now on.
  void setTimeouts(int connectMs, int readMs);

 private:
  LinkHost& host_;
  std::unique_ptr<HttpClient> client_;
  QString baseUrl_;
  QString connectedSerial_;
  int connectTimeoutMs_ = 5000;
  int readTimeoutMs_ = 5000;
};

// Releases the session's current client when the scope ends, on success and on failure alike.
class ClientRelease {
 public:
  explicit ClientRelease(LinkSession& session) : session_(session) {}
  ~ClientRelease() { session_.releaseClient(); }
  ClientRelease(const ClientRelease&) = delete;
  ClientRelease& operator=(const ClientRelease&) = delete;

 private:
  LinkSession& session_;
};

// The failure box alone: "Нет связи с РРО. Проверте настройки" titled "Ошибка".
void showConnectionFailureBox(LinkHost& host);
// The connection-failure report: "Нет связи с РРО" in the log, then the failure box.
void reportConnectionFailure(LinkHost& host);

}  // namespace tw::link

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/error.h"

namespace tw::link {

// A request that failed: no connection, a time-out, a broken connection, or a final answer with a
// status outside 200-299. Its text says which.
class RequestError : public Error {
 public:
  using Error::Error;
};

// What a client is made from.
struct ClientSettings {
  QString ip;  // host, or host:port, taken unchanged
  QString password;
  int connectTimeoutMs = 5000;
  int readTimeoutMs = 5000;  // the longest wait for further data once connected
  // Tests only: "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT", so a request addressed to HOST:PORT
  // reaches a local server while its Host header and Referer stay as addressed.
  QString connectTo;
};

// The authentication in progress, as the authorization callback sees and changes it.
struct Authentication {
  QString userName;
  QString password;
  QString method;  // digest method
  QString uri;     // digest URI
};

// Called at the first Digest challenge of a request whose user name is empty. Sets `handled` to
// true to answer the challenge with what it put into the authentication.
using AuthorizationCallback = std::function<void(Authentication& authentication, bool& handled)>;

// One register client: it sends one request (a GET as HTTP/1.1, a POST as HTTP/1.0) to
// "http://" + ip + path, answers Digest challenges itself, follows no redirects, undoes no content
// encoding and keeps cookies only for its own lifetime. Not shared between threads.
class HttpClient {
 public:
  explicit HttpClient(const ClientSettings& settings);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // "http://" + ip.
  const QString& baseUrl() const;

  // The request's credentials: user "1" and the register's password until changed.
  void setUserName(const QString& userName);
  void setPassword(const QString& password);
  // The "X-HTTP-Method-Override" value, sent exactly as given (" PATCH" keeps its blank); an
  // empty value sends no such header.
  void setMethodOverride(const QString& value);
  void setAuthorizationCallback(AuthorizationCallback callback);

  // GET; the answer one character per byte, or decoded by the charset its Content-Type names.
  QString get(const QString& pathAndQuery);
  // GET; the answer's bytes as they came.
  QByteArray getBytes(const QString& pathAndQuery);
  // POST of a byte body, announced by Content-Length alone.
  QString post(const QString& pathAndQuery, const QByteArray& body);
  // POST of form lines as plain text (joined by "&", no encoding) with the Content-Type
  // "application/x-www-form-urlencoded".
  QString postForm(const QString& pathAndQuery, const QStringList& lines);

  // The first line of the last answer received, e.g. "HTTP/1.1 401 Unauthorized"; empty when the
  // last request got none.
  const QString& statusLine() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw::link

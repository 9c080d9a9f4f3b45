#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tw::test {

// What the fake register answers to one path.
struct FakeAnswer {
  int status = 200;
  QByteArray reason;  // empty: the usual phrase of the status
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  int delayMs = 0;      // wait before anything of the answer is sent
  int stallAfter = -1;  // after this many body bytes, wait stallMs before the rest
  int stallMs = 0;
  int dropAfter = -1;  // after this many body bytes, close the connection

  static FakeAnswer ok(const QByteArray& body) { return FakeAnswer{.body = body}; }
  static FakeAnswer redirect(const QByteArray& location) {
    return FakeAnswer{.status = 302, .headers = {{"Location", location}}};
  }
};

// The Digest challenge the fake register puts before every path.
struct FakeDigest {
  QByteArray user = "1";
  QByteArray password;
  QByteArray realm = "register";
  QByteArray qop = "auth";  // the qop value offered ("auth", "auth-int", "auth,auth-int"); empty:
                            // none
  QByteArray algorithm;     // empty: none named
  QByteArray opaque = "5ccc069c403ebaf9f0171e9517f40e41";  // empty: none sent
  bool staleOnce = false;     // the first right answer is refused with stale=true and a new nonce
  bool refuseAll = false;     // every request is refused, right or wrong
  QByteArray otherChallenge;  // a WWW-Authenticate value sent before the Digest one
};

// One request exactly as the fake register received it.
struct ReceivedRequest {
  QByteArray method;
  QByteArray target;           // path with query
  QByteArray version;          // "HTTP/1.1"
  QByteArrayList headerLines;  // raw, without line ends
  QByteArray body;
  bool authorized = false;  // its Digest answer checked out

  // The value of the first header of that name (any letter case) with its blanks trimmed; nullopt
  // when there is none.
  std::optional<QByteArray> header(const QByteArray& name) const;
  // The parameters of its Digest Authorization header, empty when it has none.
  QMap<QByteArray, QByteArray> digest() const;
};

// An HTTP register on 127.0.0.1 with an ephemeral port, served from threads of its own while the
// test runs the client on its thread. Answers come from setAnswer(); an unknown path gets 404.
class FakeRegister {
 public:
  FakeRegister();
  ~FakeRegister();
  FakeRegister(const FakeRegister&) = delete;
  FakeRegister& operator=(const FakeRegister&) = delete;

  quint16 port() const;
  // "127.0.0.1:<port>", as a register's ip.
  QString address() const;

  void setAnswer(const QByteArray& target, const FakeAnswer& answer);
  // Decides the answer to each request that passed the Digest check, before the answers of
  // setAnswer() are looked at; nullopt leaves the request to them. Called on the fake register's
  // threads, one request at a time.
  using Responder = std::function<std::optional<FakeAnswer>(const ReceivedRequest& request)>;
  void setResponder(Responder responder);
  void setDigest(const FakeDigest& digest);  // from now on every request must authenticate
  QList<ReceivedRequest> requests() const;
  void clearRequests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A port on 127.0.0.1 that nothing listens on.
quint16 closedPort();

}  // namespace tw::test

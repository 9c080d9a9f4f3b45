#include "tests/fake/fake_register.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/fake/digest_check.h"

namespace tw::test {

namespace {

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

class AcceptingServer : public QTcpServer {
 public:
  std::vector<qintptr> accepted;

 protected:
  void incomingConnection(qintptr descriptor) override { accepted.push_back(descriptor); }
};

}  // namespace

std::optional<QByteArray> ReceivedRequest::header(const QByteArray& name) const {
  for (const QByteArray& line : headerLines) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).compare(name, Qt::CaseInsensitive) == 0)
      return line.mid(colon + 1).trimmed();
  }
  return std::nullopt;
}

QMap<QByteArray, QByteArray> ReceivedRequest::digest() const {
  const std::optional<QByteArray> value = header("Authorization");
  if (!value) return {};
  return parseDigestAuthorization(*value).value_or(QMap<QByteArray, QByteArray>{});
}

struct FakeRegister::Impl {
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::atomic_bool stop{false};
  quint16 port = 0;
  QMap<QByteArray, FakeAnswer> answers;
  Responder responder;
  std::optional<FakeDigest> digest;
  QList<QByteArray> issuedNonces;
  bool staleSent = false;
  int nonceCounter = 0;
  QList<ReceivedRequest> received;
  std::thread listener;
  std::vector<std::thread> connections;

  // Waits up to `ms`, less when the fake register is being stopped.
  void pause(int ms) {
    std::unique_lock lock(mutex);
    wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop.load(); });
  }

  void listen(std::promise<quint16> ready) {
    AcceptingServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
      ready.set_value(0);
      return;
    }
    ready.set_value(server.serverPort());
    while (!stop) {
      server.waitForNewConnection(20);
      for (qintptr descriptor : server.accepted) {
        std::lock_guard lock(mutex);
        connections.emplace_back([this, descriptor] { serve(descriptor); });
      }
      server.accepted.clear();
    }
  }

  // Reads until `buffer` holds at least `size` bytes; false when the peer went or we stop.
  bool readUntil(QTcpSocket& socket, QByteArray& buffer, const std::function<bool()>& enough) {
    while (!enough()) {
      if (stop) return false;
      if (!socket.waitForReadyRead(20)) {
        if (socket.state() != QAbstractSocket::ConnectedState) return false;
        continue;
      }
      buffer += socket.readAll();
    }
    return true;
  }

  void write(QTcpSocket& socket, const QByteArray& data) {
    socket.write(data);
    while (socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState) {
      if (!socket.waitForBytesWritten(1000)) break;
    }
  }

  QByteArray challenge(bool stale) {
    const QByteArray nonce =
        "fake" + QByteArray::number(++nonceCounter) + "n" + QByteArray::number(port);
    issuedNonces.append(nonce);
    QByteArray value = "Digest realm=\"" + digest->realm + "\", nonce=\"" + nonce + "\"";
    if (!digest->qop.isEmpty()) value += ", qop=\"" + digest->qop + "\"";
    if (!digest->algorithm.isEmpty()) value += ", algorithm=" + digest->algorithm;
    if (!digest->opaque.isEmpty()) value += ", opaque=\"" + digest->opaque + "\"";
    if (stale) value += ", stale=true";
    return value;
  }

  bool checkDigest(const ReceivedRequest& request) const {
    const QMap<QByteArray, QByteArray> params = request.digest();
    if (params.isEmpty()) return false;
    if (params.value("username") != digest->user || params.value("realm") != digest->realm ||
        params.value("uri") != request.target || !issuedNonces.contains(params.value("nonce")))
      return false;
    if (params.value("algorithm").toLower() != digest->algorithm.toLower()) return false;
    if (!digest->opaque.isEmpty() && params.value("opaque") != digest->opaque) return false;
    if (!digest->qop.isEmpty()) {
      const QByteArray qop = params.value("qop");
      if (!digest->qop.split(',').contains(qop) || params.value("nc").size() != 8 ||
          params.value("cnonce").isEmpty())
        return false;
    } else if (params.contains("qop")) {
      return false;
    }
    const DigestExpectation expectation{digest->user,   digest->password, digest->realm,
                                        request.method, request.target,   request.body};
    return params.value("response") == expectedDigestResponse(params, expectation);
  }

  // Decides the answer and records the request.
  FakeAnswer answerFor(ReceivedRequest request) {
    std::lock_guard lock(mutex);
    FakeAnswer answer;
    if (digest) {
      request.authorized = checkDigest(request);
      const bool refuseStale = request.authorized && digest->staleOnce && !staleSent;
      if (!request.authorized || digest->refuseAll || refuseStale) {
        if (refuseStale) staleSent = true;
        answer.status = 401;
        answer.body = "401 Unauthorized";
        if (!digest->otherChallenge.isEmpty())
          answer.headers.append({"WWW-Authenticate", digest->otherChallenge});
        answer.headers.append({"WWW-Authenticate", challenge(refuseStale)});
        received.append(request);
        return answer;
      }
    }
    received.append(request);
    if (responder) {
      if (std::optional<FakeAnswer> decided = responder(request)) return *decided;
    }
    return answers.value(request.target, FakeAnswer{.status = 404, .body = "not found"});
  }

  void serve(qintptr descriptor) {
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(descriptor)) return;
    QByteArray buffer;
    while (!stop) {
      if (!readUntil(socket, buffer, [&] { return buffer.contains("\r\n\r\n"); })) return;
      const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
      QByteArrayList lines = buffer.left(headEnd).split('\n');
      buffer.remove(0, headEnd + 4);
      for (QByteArray& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
      }
      ReceivedRequest request;
      const QByteArrayList requestLine = lines.takeFirst().split(' ');
      request.method = requestLine.value(0);
      request.target = requestLine.value(1);
      request.version = requestLine.value(2);
      request.headerLines = lines;
      const qsizetype length = request.header("Content-Length").value_or("0").toLongLong();
      if (!readUntil(socket, buffer, [&] { return buffer.size() >= length; })) return;
      request.body = buffer.left(length);
      buffer.remove(0, length);

      const bool keepAlive =
          request.version == "HTTP/1.1"
              ? request.header("Connection").value_or("").toLower() != "close"
              : request.header("Connection").value_or("").toLower() == "keep-alive";
      const FakeAnswer answer = answerFor(request);
      if (answer.delayMs > 0) pause(answer.delayMs);
      if (stop) return;
      QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " " +
                        (answer.reason.isEmpty() ? reasonPhrase(answer.status) : answer.reason) +
                        "\r\n";
      for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
      head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
      head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
      head += "\r\n";
      write(socket, head);
      QByteArray body = answer.body;
      if (answer.dropAfter >= 0) {
        write(socket, body.left(answer.dropAfter));
        socket.disconnectFromHost();
        return;
      }
      if (answer.stallAfter >= 0) {
        write(socket, body.left(answer.stallAfter));
        body.remove(0, answer.stallAfter);
        pause(answer.stallMs);
        if (stop) return;
      }
      write(socket, body);
      if (!keepAlive) {
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(1000);
        return;
      }
    }
  }
};

FakeRegister::FakeRegister() : impl_(std::make_unique<Impl>()) {
  std::promise<quint16> ready;
  std::future<quint16> port = ready.get_future();
  impl_->listener = std::thread(
      [this, promise = std::move(ready)]() mutable { impl_->listen(std::move(promise)); });
  impl_->port = port.get();
  if (impl_->port == 0) {
    impl_->listener.join();
    throw std::runtime_error("the fake register could not listen on 127.0.0.1");
  }
}

FakeRegister::~FakeRegister() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stop = true;
  }
  impl_->wake.notify_all();
  impl_->listener.join();
  // No new connection thread starts once the listener has ended.
  for (std::thread& connection : impl_->connections) connection.join();
}

quint16 FakeRegister::port() const {
  return impl_->port;
}

QString FakeRegister::address() const {
  return QStringLiteral("127.0.0.1:%1").arg(impl_->port);
}

void FakeRegister::setAnswer(const QByteArray& target, const FakeAnswer& answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->answers.insert(target, answer);
}

void FakeRegister::setResponder(Responder responder) {
  std::lock_guard lock(impl_->mutex);
  impl_->responder = std::move(responder);
}

void FakeRegister::setDigest(const FakeDigest& digest) {
  std::lock_guard lock(impl_->mutex);
  impl_->digest = digest;
  impl_->staleSent = false;
}

QList<ReceivedRequest> FakeRegister::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

void FakeRegister::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->received.clear();
}

quint16 closedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();  // closed again when `server` goes
}

}  // namespace tw::test

#include "link/transport.h"

#include <curl/curl.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <optional>

#include "link/http_client.h"

namespace tw::link {

namespace {

using Clock = std::chrono::steady_clock;

void initCurlOnce() {
  static const bool initialised = [] {
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  }();
  if (!initialised) throw RequestError(QStringLiteral("libcurl could not be initialised"));
}

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

Slist makeList(const QByteArrayList& lines) {
  Slist list;
  for (const QByteArray& line : lines) {
    curl_slist* grown = curl_slist_append(list.get(), line.constData());
    if (!grown) throw RequestError(QStringLiteral("Out of memory for request headers"));
    list.release();
    list.reset(grown);
  }
  return list;
}

}  // namespace

QByteArrayList Answer::values(const QByteArray& name) const {
  QByteArrayList result;
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) result.append(value);
  }
  return result;
}

struct Transport::Impl {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  int connectTimeoutMs;
  int readTimeoutMs;
  QByteArray connectTo;
  Slist connectToList;
  QByteArray statusLine;

  // Per exchange.
  Answer answer;
  qsizetype headerBytes = 0;
  QString tooLarge;  // why the exchange was cut off, empty while it goes on
  Clock::time_point lastData;
  bool connected = false;
  char errorText[CURL_ERROR_SIZE] = {};

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    const size_t length = size * count;
    impl->lastData = Clock::now();
    impl->headerBytes += qsizetype(length);
    if (impl->headerBytes > kMaxHeaderBytes) {
      impl->tooLarge = QStringLiteral("its headers are larger than %1 bytes").arg(kMaxHeaderBytes);
      return 0;  // curl ends the transfer
    }
    QByteArray line(data, qsizetype(length));
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.startsWith("HTTP/")) {  // a new answer begins (an interim one may come first)
      impl->statusLine = line;
      impl->answer.headers.clear();
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
      impl->answer.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return length;
  }

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    impl->lastData = Clock::now();
    if (impl->answer.body.size() + qsizetype(size * count) > kMaxAnswerBytes) {
      impl->tooLarge = QStringLiteral("its body is larger than %1 bytes").arg(kMaxAnswerBytes);
      return 0;  // curl ends the transfer
    }
    impl->answer.body.append(data, qsizetype(size * count));
    return size * count;
  }

  // Called once the connection is made or reused, just before the request goes out.
  static int onConnected(void* self, char*, char*, int, int) {
    auto* impl = static_cast<Impl*>(self);
    impl->connected = true;
    impl->lastData = Clock::now();
    return CURL_PREREQFUNC_OK;
  }

  void check(CURLcode code) const {
    if (code != CURLE_OK)
      throw RequestError(QStringLiteral("HTTP client set-up failed: %1")
                             .arg(QString::fromUtf8(curl_easy_strerror(code))));
  }

  // What stays the same for every exchange of the client.
  void configureOnce() {
    check(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    check(curl_easy_setopt(easy, CURLOPT_PROXY, ""));  // no proxy from the environment
    check(curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L));
    check(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L));
    check(curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L));
    check(curl_easy_setopt(easy, CURLOPT_COOKIEFILE, ""));  // in memory, for this client only
    check(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs)));
    check(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText));
    check(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader));
    check(curl_easy_setopt(easy, CURLOPT_HEADERDATA, this));
    check(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onBody));
    check(curl_easy_setopt(easy, CURLOPT_WRITEDATA, this));
    check(curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Impl::onConnected));
    check(curl_easy_setopt(easy, CURLOPT_PREREQDATA, this));
    if (!connectTo.isEmpty()) {
      connectToList = makeList({connectTo});
      check(curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectToList.get()));
    }
  }

  void configure(const Exchange& exchange, curl_slist* headers) {
    check(curl_easy_setopt(easy, CURLOPT_URL, exchange.url.constData()));
    check(curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                           exchange.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1));
    check(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers));
    if (exchange.method == "POST") {
      check(curl_easy_setopt(easy, CURLOPT_POST, 1L));
      check(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(exchange.body.size())));
      check(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, exchange.body.constData()));
    } else {
      check(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
    }
  }

  // Runs the transfer; returns curl's result, or nullopt when the read time-out passed.
  std::optional<CURLcode> run() {
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
      throw RequestError(QStringLiteral("HTTP client could not start the request"));
    std::optional<CURLcode> result;
    bool done = false;
    while (!done) {
      int running = 0;
      if (curl_multi_perform(multi, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
          result = message->data.result;
          done = true;
        }
      }
      if (done || running == 0) {
        if (!result) result = CURLE_RECV_ERROR;
        break;
      }
      int waitMs = 100;  // before the connection is made, curl keeps the connect time-out
      if (connected) {
        const auto idle =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastData).count();
        if (idle >= readTimeoutMs) break;  // no data for the whole read time-out
        waitMs = int(std::min<qint64>(readTimeoutMs - idle, 100));
      }
      curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
    }
    curl_multi_remove_handle(multi, easy);  // also closes a connection left mid-transfer
    return result;
  }
};

Transport::Transport(int connectTimeoutMs, int readTimeoutMs, const QByteArray& connectTo)
    : impl_(std::make_unique<Impl>()) {
  initCurlOnce();
  impl_->connectTimeoutMs = connectTimeoutMs;
  impl_->readTimeoutMs = readTimeoutMs;
  impl_->connectTo = connectTo;
  impl_->easy = curl_easy_init();
  impl_->multi = curl_multi_init();
  if (!impl_->easy || !impl_->multi) {
    if (impl_->easy) curl_easy_cleanup(impl_->easy);
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
    throw RequestError(QStringLiteral("HTTP client could not be created"));
  }
  try {
    impl_->configureOnce();
  } catch (...) {
    curl_easy_cleanup(impl_->easy);
    curl_multi_cleanup(impl_->multi);
    throw;
  }
}

Transport::~Transport() {
  curl_easy_cleanup(impl_->easy);
  curl_multi_cleanup(impl_->multi);
}

Answer Transport::send(const Exchange& exchange) {
  Impl& d = *impl_;
  const Slist headers = makeList(exchange.headerLines);
  d.answer = Answer();
  d.headerBytes = 0;
  d.tooLarge.clear();
  d.connected = false;
  d.errorText[0] = '\0';
  d.lastData = Clock::now();
  d.configure(exchange, headers.get());
  const std::optional<CURLcode> result = d.run();
  const QString url = QString::fromUtf8(exchange.url);
  if (!d.tooLarge.isEmpty())
    throw RequestError(QStringLiteral("The answer of %1 was refused: %2").arg(url, d.tooLarge));
  if (!result)
    throw RequestError(
        QStringLiteral("Read timed out: no data from %1 for %2 ms").arg(url).arg(d.readTimeoutMs));
  if (*result != CURLE_OK) {
    const QString detail =
        QString::fromUtf8(d.errorText[0] ? d.errorText : curl_easy_strerror(*result));
    switch (*result) {
      case CURLE_URL_MALFORMAT:
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_CONNECT:
        throw RequestError(QStringLiteral("No connection to %1: %2").arg(url, detail));
      case CURLE_OPERATION_TIMEDOUT:
        if (!d.connected)
          throw RequestError(
              QStringLiteral("No connection to %1 within %2 ms").arg(url).arg(d.connectTimeoutMs));
        [[fallthrough]];
      default:
        throw RequestError(QStringLiteral("Connection to %1 broken: %2").arg(url, detail));
    }
  }
  long status = 0;
  curl_easy_getinfo(d.easy, CURLINFO_RESPONSE_CODE, &status);
  d.answer.status = status;
  return std::move(d.answer);
}

const QByteArray& Transport::statusLine() const {
  return impl_->statusLine;
}

void Transport::clearStatusLine() {
  impl_->statusLine.clear();
}

}  // namespace tw::link

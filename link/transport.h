#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QPair>
#include <memory>

namespace tw::link {

// The largest answer body taken: a full code table is a few megabytes and a busy day's journal
// some more; a larger answer ends the exchange as a failed request instead of filling memory.
constexpr qsizetype kMaxAnswerBytes = 64 * 1024 * 1024;
// The most header bytes of one answer (interim answers included) taken.
constexpr qsizetype kMaxHeaderBytes = 1024 * 1024;

// One HTTP exchange as it goes on the wire.
struct Exchange {
  QByteArray method;  // "GET" or "POST"
  QByteArray url;
  bool http10 = false;
  QByteArrayList headerLines;  // "Name: value", sent as given; "Name:" keeps the transport's own
                               // header of that name out
  QByteArray body;             // sent for POST
};

// The final answer of an exchange.
struct Answer {
  long status = 0;
  QList<QPair<QByteArray, QByteArray>> headers;  // name, value without surrounding blanks
  QByteArray body;
  // The values of every header of that name (any letter case), in order.
  QByteArrayList values(const QByteArray& name) const;
};

// The connection side of a client (libcurl): a connection kept open between the exchanges of one
// client, cookies kept for its lifetime only, a connect time-out and a read time-out that counts
// from the last data received.
class Transport {
 public:
  Transport(int connectTimeoutMs, int readTimeoutMs, const QByteArray& connectTo);
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Throws RequestError when no answer arrives in full: no connection, a time-out, a broken
  // connection, an answer beyond kMaxAnswerBytes or kMaxHeaderBytes. Any status counts as an
  // answer.
  Answer send(const Exchange& exchange);
  // The first line of the last answer whose head arrived, empty when none did.
  const QByteArray& statusLine() const;
  void clearStatusLine();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw::link

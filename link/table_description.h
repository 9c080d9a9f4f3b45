#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

namespace tw::link {

// A register's table description inflates to a few kilobytes; inflating stops past this bound.
constexpr qsizetype kMaxInflatedBytes = 16 * 1024 * 1024;

// Inflates one zlib stream (RFC 1950, 32 KiB window); nullopt when the bytes do not hold a
// complete, valid stream or it inflates to more than `limit` bytes. Bytes after the stream's end
// are ignored.
std::optional<QByteArray> inflateZlib(const QByteArray& compressed,
                                      qsizetype limit = kMaxInflatedBytes);

// Every byte from the stream's current position to its end, one character per byte.
QString ReadStreamAsString(QIODevice& stream);

// The 1-based position of "BarCode" (case-sensitive) in the inflated table description of GET
// "/cgi/tbl", 0 when it has none; nullopt when the answer is no valid zlib stream or inflates past
// kMaxInflatedBytes.
std::optional<qsizetype> barCodePosition(const QByteArray& answer);

}  // namespace tw::link

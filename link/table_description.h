#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

namespace tw::link {

// Inflates one zlib stream (RFC 1950, 32 KiB window); nullopt when the bytes do not hold a
// complete, valid stream. Bytes after the stream's end are ignored.
std::optional<QByteArray> inflateZlib(const QByteArray& compressed);

// Every byte from the stream's current position to its end, one character per byte.
QString ReadStreamAsString(QIODevice& stream);

// The 1-based position of "BarCode" (case-sensitive) in the inflated table description of GET
// "/cgi/tbl", 0 when it has none; nullopt when the answer is no valid zlib stream.
std::optional<qsizetype> barCodePosition(const QByteArray& answer);

}  // namespace tw::link

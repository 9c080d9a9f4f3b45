#include "link/table_description.h"

#include <zlib.h>

#include <QBuffer>

namespace tw::link {

std::optional<QByteArray> inflateZlib(const QByteArray& compressed, qsizetype limit) {
  z_stream stream{};
  if (inflateInit2(&stream, 15) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
  stream.avail_in = uInt(compressed.size());
  QByteArray out;
  char chunk[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    rc = inflate(&stream, Z_NO_FLUSH);
    const qsizetype got = qsizetype(sizeof chunk - stream.avail_out);
    if (out.size() + got > limit) {
      inflateEnd(&stream);
      return std::nullopt;
    }
    out.append(chunk, got);
  }
  inflateEnd(&stream);
  // Z_BUF_ERROR here means the input ran out before the stream's end: a truncated stream.
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

QString ReadStreamAsString(QIODevice& stream) {
  return QString::fromLatin1(stream.readAll());
}

std::optional<qsizetype> barCodePosition(const QByteArray& answer) {
  std::optional<QByteArray> inflated = inflateZlib(answer);
  if (!inflated) return std::nullopt;
  QBuffer buffer(&*inflated);
  buffer.open(QIODevice::ReadOnly);
  return ReadStreamAsString(buffer).indexOf(QLatin1String("BarCode")) + 1;
}

}  // namespace tw::link

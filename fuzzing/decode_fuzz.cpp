// The answer decoder over an answer handed over one character per byte.
#include <QStringDecoder>

#include "fuzzing/fuzz_support.h"
#include "link/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tw;
  const QByteArray raw = fuzz::bytes(data, size);
  const QString decoded = link::DecodeUtf8Text(QString::fromLatin1(raw));
  fuzz::require(decoded.size() <= raw.size(), "decoding never lengthens the text");
  // Well-formed UTF-8 decodes as any UTF-8 decoder reads it.
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString reference = utf8.decode(raw);
  if (!utf8.hasError())
    fuzz::require(decoded == reference, "well-formed UTF-8 decodes as UTF-8", reference);
  return 0;
}

#include "link/decode.h"

namespace tw::link {

namespace {

bool isContinuation(char16_t c) {
  return c >= 0x80 && c <= 0xBF;
}

// The length of the well-formed sequence (RFC 3629) that starts at `at`, or 0 when there is none.
// Only characters up to 255 count as bytes; the ranges of the second byte exclude overlong forms,
// surrogates and code points above U+10FFFF.
int sequenceLength(const QString& text, qsizetype at) {
  const char16_t lead = text[at].unicode();
  int length = 0;
  char16_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  const char16_t second = text[at + 1].unicode();
  if (second < low || second > high) return 0;
  for (int i = 2; i < length; ++i) {
    if (!isContinuation(text[at + i].unicode())) return 0;
  }
  return length;
}

}  // namespace

QString DecodeUtf8Text(const QString& answer) {
  QString result;
  result.reserve(answer.size());
  qsizetype i = 0;
  while (i < answer.size()) {
    const char16_t c = answer[i].unicode();
    const int length = (c >= 0x80 && c <= 0xFF) ? sequenceLength(answer, i) : 0;
    if (length == 0) {
      result.append(QChar(c));
      ++i;
      continue;
    }
    char32_t codePoint = c & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k)
      codePoint = (codePoint << 6) | (answer[i + k].unicode() & 0x3F);
    result.append(QChar::fromUcs4(codePoint));
    i += length;
  }
  return result;
}

}  // namespace tw::link

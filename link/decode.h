#pragma once

#include <QString>

namespace tw::link {

// Turns an answer handed over one byte per character into text: every well-formed UTF-8 sequence
// of two, three or four bytes becomes the character it encodes; any other character is kept.
QString DecodeUtf8Text(const QString& answer);

}  // namespace tw::link

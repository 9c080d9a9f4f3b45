#pragma once

#include <QString>

namespace tw::link {

// Some registers begin every JSON answer with a UTF-8 byte-order mark. The answer without it:
// the mark decoded (U+FEFF) or still as its three bytes, one per character (EF BB BF), as a POST
// answer is handed over.
QString withoutByteOrderMark(const QString& answer);

}  // namespace tw::link

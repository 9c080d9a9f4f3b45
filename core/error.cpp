#include "error.h"

namespace tw {

QString defaultErrorText(const QString& text) {
  if (!text.isEmpty() && text.back().isLetterOrNumber()) return text + QLatin1Char('.');
  return text;
}

}  // namespace tw

#include "link/bom.h"

namespace tw::link {

QString withoutByteOrderMark(const QString& answer) {
  if (answer.startsWith(QChar(0xFEFF))) return answer.sliced(1);
  if (answer.startsWith(QLatin1String("\xEF\xBB\xBF"))) return answer.sliced(3);
  return answer;
}

}  // namespace tw::link

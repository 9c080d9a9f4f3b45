#include "app/windowplace.h"

#include <algorithm>

namespace tw {

QPoint centredOnDesktop(const QRect& desktop, const QSize& frame) {
  const int x = desktop.left() + (desktop.width() - frame.width()) / 2;
  const int y = desktop.top() + (desktop.height() - frame.height()) / 2;
  return {std::max(x, desktop.left()), std::max(y, desktop.top())};
}

}  // namespace tw

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tw {

// Where a window of the given frame size stands centred on the desktop's free area. A window
// larger than the desktop keeps its top-left corner on it, so its title bar can still be reached.
QPoint centredOnDesktop(const QRect& desktop, const QSize& frame);

}  // namespace tw

#pragma once

#include <QChar>
#include <QPoint>
#include <functional>

class QWidget;

namespace tw {

// A character-based key filter on a widget: passes(key) sees every character a key press types
// (typedText's rules); a false answer drops the key press. TAB and BACKTAB stay focus moves and are
// not offered.
void hookTypedKeys(QWidget* widget, std::function<bool(QChar key)> passes);

// Calls handler for every mouse button released over the widget, with the pointer's screen point.
void hookMouseUp(QWidget* widget,
                 std::function<void(Qt::MouseButton button, const QPoint& globalPos)> handler);

}  // namespace tw

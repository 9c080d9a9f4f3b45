#include "app/inputhooks.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "codetable/typedtext.h"

namespace tw {

namespace {

class TypedKeyFilter : public QObject {
 public:
  TypedKeyFilter(QWidget* widget, std::function<bool(QChar)> passes)
      : QObject(widget), passes_(std::move(passes)) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    const QString typed = typedText(*key);
    return !typed.isEmpty() && !passes_(typed.front());
  }

 private:
  std::function<bool(QChar)> passes_;
};

class MouseUpFilter : public QObject {
 public:
  MouseUpFilter(QWidget* widget, std::function<void(Qt::MouseButton, const QPoint&)> handler)
      : QObject(widget), handler_(std::move(handler)) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      handler_(mouse->button(), mouse->globalPosition().toPoint());
    }
    return false;
  }

 private:
  std::function<void(Qt::MouseButton, const QPoint&)> handler_;
};

}  // namespace

void hookTypedKeys(QWidget* widget, std::function<bool(QChar)> passes) {
  widget->installEventFilter(new TypedKeyFilter(widget, std::move(passes)));
}

void hookMouseUp(QWidget* widget, std::function<void(Qt::MouseButton, const QPoint&)> handler) {
  widget->installEventFilter(new MouseUpFilter(widget, std::move(handler)));
}

}  // namespace tw

#include "typedtext.h"

#include <QKeyEvent>

namespace tw {

QString typedText(const QKeyEvent& event) {
  const int key = event.key();
  const Qt::KeyboardModifiers mods = event.modifiers();
  // CTRL+ALT is AltGr on some keyboards and types the key's third character.
  if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A &&
      key <= Qt::Key_Z) {
    return QString(QChar(char16_t(key - Qt::Key_A + 1)));
  }
  switch (key) {
    case Qt::Key_Backspace:
      return QString(QChar(char16_t(8)));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return QString(QChar(char16_t(9)));
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QString(QChar(char16_t(13)));
    case Qt::Key_Escape:
      return QString(QChar(char16_t(27)));
    case Qt::Key_Delete:
      return {};
    default:
      return event.text();
  }
}

}  // namespace tw

#pragma once

#include <QString>

class QKeyEvent;

namespace tw {

// The characters a key press types, as a character-based key filter expects them: backspace,
// TAB, ENTER and ESC as their control codes, CTRL with a letter as its control code (1 to 26),
// nothing for keys that type nothing (arrows, DELETE, function keys).
QString typedText(const QKeyEvent& event);

}  // namespace tw

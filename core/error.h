#pragma once

#include <QString>
#include <stdexcept>

namespace tw {

// The one exception type of the program. Handlers that do not catch it themselves leave it to the
// default error box, which shows text() as it stands.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

// The text of the default error box: the error's own text, with a full stop added when it ends in
// a letter or a digit.
QString defaultErrorText(const QString& text);

}  // namespace tw

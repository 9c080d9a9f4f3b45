#pragma once

#include <QString>

namespace tw::link {

// What a register operation needs from the window that runs it. The operations never touch a
// widget; they speak through this.
class LinkHost {
 public:
  virtual ~LinkHost() = default;
  // Appends one entry to the operation log.
  virtual void log(const QString& entry) = 0;
  // A modal box with an OK button.
  virtual void message(const QString& text, const QString& title) = 0;
  // One round of the window's pending events.
  virtual void processEvents() = 0;
  // A blocking wait on the calling thread.
  virtual void pause(int milliseconds) = 0;
  // The active register's address (host, or host:port) and password, as the top panel shows them.
  virtual QString registerIp() const = 0;
  virtual QString registerPassword() const = 0;
  // Switches the code grid's editing mode off (the register check and the code-table read start
  // with it).
  virtual void switchOffGridEditing() = 0;
};

}  // namespace tw::link

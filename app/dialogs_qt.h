#pragma once

#include "core/dialogs.h"

namespace tw {

// The program's own boxes and file dialogs.
class QtDialogs : public Dialogs {
 public:
  void message(const QString& text, const QString& title, Icon icon) override;
  bool confirm(const QString& text, const QString& title) override;
  Answer ask(const QString& text, const QString& title) override;
  QString openFile(const FileRequest& request) override;

 protected:
  QString chooseSaveFile(const FileRequest& request) override;
};

// Makes the widget dialogs the ones Dialogs::current() falls back to.
void installQtDialogs();

}  // namespace tw

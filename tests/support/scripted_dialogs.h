#pragma once

#include <QQueue>
#include <QStringList>

#include "core/dialogs.h"

namespace tw::test {

// Answers every box and file dialog from a script and records what was shown. Installed for the
// lifetime of the object.
class ScriptedDialogs : public Dialogs {
 public:
  struct Shown {
    QString text;
    QString title;
    Icon icon;
  };

  ScriptedDialogs() { Dialogs::install(this); }
  ~ScriptedDialogs() override { Dialogs::install(nullptr); }

  void message(const QString& text, const QString& title, Icon icon) override;
  bool confirm(const QString& text, const QString& title) override;
  Answer ask(const QString& text, const QString& title) override;
  QString openFile(const FileRequest& request) override;

  // Answers for the next questions and file dialogs, in order. An unscripted question answers no,
  // an unscripted yes/no/cancel question cancels, an unscripted file dialog is cancelled.
  QQueue<bool> confirmAnswers;
  QQueue<Answer> askAnswers;
  QQueue<QString> fileAnswers;

  QList<Shown> messages;
  QList<FileRequest> fileRequests;
  QStringList questions;

  QStringList texts() const;

 protected:
  QString chooseSaveFile(const FileRequest& request) override;
};

}  // namespace tw::test

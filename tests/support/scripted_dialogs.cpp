#include "scripted_dialogs.h"

namespace tw::test {

void ScriptedDialogs::message(const QString& text, const QString& title, Icon icon) {
  messages.append({text, title, icon});
}

bool ScriptedDialogs::confirm(const QString& text, const QString&) {
  questions.append(text);
  return confirmAnswers.isEmpty() ? false : confirmAnswers.dequeue();
}

Dialogs::Answer ScriptedDialogs::ask(const QString& text, const QString&) {
  questions.append(text);
  return askAnswers.isEmpty() ? Answer::Cancel : askAnswers.dequeue();
}

QString ScriptedDialogs::openFile(const FileRequest& request) {
  fileRequests.append(request);
  return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedDialogs::chooseSaveFile(const FileRequest& request) {
  fileRequests.append(request);
  return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QStringList ScriptedDialogs::texts() const {
  QStringList out;
  for (const Shown& m : messages) out.append(m.text);
  return out;
}

}  // namespace tw::test

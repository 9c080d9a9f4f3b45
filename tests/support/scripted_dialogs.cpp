#include "scripted_dialogs.h"

#include <QPrinter>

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

bool ScriptedDialogs::exportOptions(ExportRequest& request) {
  exportRequests.append(request);
  const ExportAnswer answer = exportAnswers.isEmpty()
                                  ? ExportAnswer{true, request.pages, request.openAfter}
                                  : exportAnswers.dequeue();
  if (!answer.accept) return false;
  request.pages = answer.pages;
  request.openAfter = answer.openAfter;
  return true;
}

namespace {

class ScriptedProgress : public Dialogs::Progress {
 public:
  ScriptedProgress(ScriptedDialogs& owner) : owner_(owner) {}
  bool setValue(int done) override {
    owner_.progressValues.append(done);
    return owner_.cancelProgressAt < 0 || done < owner_.cancelProgressAt;
  }

 private:
  ScriptedDialogs& owner_;
};

}  // namespace

std::unique_ptr<Dialogs::Progress> ScriptedDialogs::progress(const QString&, const QString& title,
                                                             int) {
  progressTitles.append(title);
  return std::make_unique<ScriptedProgress>(*this);
}

bool ScriptedDialogs::print(QPrinter& printer, int pageCount) {
  printRequests.append(pageCount);
  if (printAnswers.isEmpty()) return false;
  const PrintAnswer answer = printAnswers.dequeue();
  if (!answer.accept) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(answer.pdfFile);
  if (answer.fromPage > 0) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(answer.fromPage, answer.toPage);
  }
  printer.setCopyCount(answer.copies);
  return true;
}

QStringList ScriptedDialogs::texts() const {
  QStringList out;
  for (const Shown& m : messages) out.append(m.text);
  return out;
}

}  // namespace tw::test

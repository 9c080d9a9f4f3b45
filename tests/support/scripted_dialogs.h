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
  bool exportOptions(ExportRequest& request) override;
  std::unique_ptr<Progress> progress(const QString& text, const QString& title,
                                     int maximum) override;
  QStringList printerNames() override { return printers; }
  bool print(QPrinter& printer, int pageCount) override;

  // An answer of the export options dialog: accept or cancel, and what to choose.
  struct ExportAnswer {
    bool accept = true;
    QString pages;
    bool openAfter = false;
  };
  // An answer of the print dialog: printed into a PDF file, with a page range (0 and 0 for all)
  // and copies.
  struct PrintAnswer {
    bool accept = true;
    QString pdfFile;
    int fromPage = 0, toPage = 0;
    int copies = 1;
  };

  // Answers for the next questions and file dialogs, in order. An unscripted question answers no,
  // an unscripted yes/no/cancel question cancels, an unscripted file dialog is cancelled.
  QQueue<bool> confirmAnswers;
  QQueue<Answer> askAnswers;
  QQueue<QString> fileAnswers;
  // An unscripted options dialog is accepted as it opened; an unscripted print dialog cancelled.
  QQueue<ExportAnswer> exportAnswers;
  QQueue<PrintAnswer> printAnswers;
  QStringList printers{QStringLiteral("Test printer")};
  // A progress window reports a cancel once this many steps are done (-1: never).
  int cancelProgressAt = -1;

  QList<Shown> messages;
  QList<FileRequest> fileRequests;
  QStringList questions;
  QList<ExportRequest> exportRequests;  // as the dialogs opened
  QList<int> printRequests;             // the page count of each print dialog
  QStringList progressTitles;
  QList<int> progressValues;  // every step reported, over all progress windows

  QStringList texts() const;

 protected:
  QString chooseSaveFile(const FileRequest& request) override;
};

}  // namespace tw::test

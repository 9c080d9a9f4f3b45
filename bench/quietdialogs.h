#pragma once

#include <QStringList>

#include "core/dialogs.h"

namespace tw::bench {

// Boxes are kept, not shown; every question is refused and every dialog cancelled.
class QuietDialogs : public Dialogs {
 public:
  void message(const QString& text, const QString&, Icon) override { shown << text; }
  bool confirm(const QString&, const QString&) override { return false; }
  QString openFile(const FileRequest&) override { return {}; }
  QString chooseSaveFile(const FileRequest&) override { return {}; }
  bool exportOptions(ExportRequest&) override { return false; }
  std::unique_ptr<Progress> progress(const QString&, const QString&, int) override {
    return nullptr;
  }
  QStringList printerNames() override { return {}; }
  bool print(QPrinter&, int) override { return false; }

  QStringList shown;
};

}  // namespace tw::bench

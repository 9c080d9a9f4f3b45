#pragma once

#include <QDialog>

#include "core/dialogs.h"

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;

namespace tw {

// The options of an export before its file is chosen: which pages, and for PDF whether the file
// is opened once written.
class ExportOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ExportOptionsDialog(const Dialogs::ExportRequest& request, QWidget* parent = nullptr);

  // The request with the user's choice; meaningful once the dialog was accepted.
  Dialogs::ExportRequest choice() const;

  QRadioButton* allPages = nullptr;
  QRadioButton* currentPage = nullptr;
  QRadioButton* somePages = nullptr;
  QLineEdit* pagesText = nullptr;
  QCheckBox* openAfter = nullptr;  // PDF only, else nullptr
  QDialogButtonBox* buttons = nullptr;

 private:
  void updateOk();

  Dialogs::ExportRequest request_;
};

// True for a page list the exports take: numbers and ranges separated by commas ("1,3-5", "7-").
bool isPageList(const QString& text);

}  // namespace tw

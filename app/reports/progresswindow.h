#pragma once

#include <QPointer>
#include <QProgressDialog>

#include "core/dialogs.h"

namespace tw {

// The progress window of a long export: it appears only when the work takes longer than a
// moment, and its cancel button stops the work at its next step.
class ProgressWindow : public Dialogs::Progress {
 public:
  ProgressWindow(const QString& text, const QString& title, int maximum, QWidget* parent = nullptr);
  ~ProgressWindow() override;
  bool setValue(int done) override;
  QProgressDialog* dialog() const { return dialog_; }

 private:
  QPointer<QProgressDialog> dialog_;
};

}  // namespace tw

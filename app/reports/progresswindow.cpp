#include "app/reports/progresswindow.h"

namespace tw {

ProgressWindow::ProgressWindow(const QString& text, const QString& title, int maximum,
                               QWidget* parent)
    : dialog_(new QProgressDialog(text, QStringLiteral("Отмена"), 0, maximum, parent)) {
  dialog_->setWindowTitle(title);
  dialog_->setWindowModality(Qt::ApplicationModal);
  dialog_->setMinimumDuration(500);
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->setValue(0);
}

ProgressWindow::~ProgressWindow() {
  delete dialog_.data();
}

bool ProgressWindow::setValue(int done) {
  if (!dialog_) return false;
  // setValue lets events through while the window is shown, so a click on cancel is seen.
  dialog_->setValue(done);
  return !dialog_->wasCanceled();
}

}  // namespace tw

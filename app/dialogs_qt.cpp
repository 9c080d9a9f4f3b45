#include "dialogs_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace tw {

void setFallbackDialogs(Dialogs* dialogs);

namespace {

QMessageBox::Icon toQt(Dialogs::Icon icon) {
  switch (icon) {
    case Dialogs::Icon::Information:
      return QMessageBox::Information;
    case Dialogs::Icon::Warning:
      return QMessageBox::Warning;
    case Dialogs::Icon::Error:
      return QMessageBox::Critical;
    case Dialogs::Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// Box texts carry register answers and database values: shown as they stand, never as markup.
void QtDialogs::message(const QString& text, const QString& title, Icon icon) {
  QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool QtDialogs::confirm(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Yes;
}

Dialogs::Answer QtDialogs::ask(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::Question, title, text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

QString QtDialogs::openFile(const FileRequest& r) {
  QString start = r.folder;
  if (!r.fileName.isEmpty() && !r.fileName.contains(QLatin1Char('*')))
    start = r.folder.isEmpty() ? r.fileName : r.folder + QLatin1Char('/') + r.fileName;
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, start, r.filter);
}

QString QtDialogs::chooseSaveFile(const FileRequest& r) {
  const QString start = r.folder.isEmpty() ? r.fileName : r.folder + QLatin1Char('/') + r.fileName;
  // The question about a file that is there is the seam's own (Dialogs::saveFile).
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), r.title, start, r.filter,
                                      nullptr, QFileDialog::DontConfirmOverwrite);
}

void installQtDialogs() {
  static QtDialogs dialogs;
  setFallbackDialogs(&dialogs);
}

}  // namespace tw

#pragma once

#include <QString>
#include <QStringList>

namespace tw {

// Every modal box and file dialog of the program goes through the installed Dialogs, so tests can
// answer them in advance and see what would have been shown.
class Dialogs {
 public:
  enum class Icon { None, Information, Warning, Error };
  enum class Answer { Yes, No, Cancel };

  struct FileRequest {
    QString folder;    // initial folder
    QString filter;    // e.g. "*.zip"
    QString fileName;  // proposed name
    QString title;
    QString defaultSuffix;  // for a save: added to a name given without one, e.g. "fr3"
  };

  virtual ~Dialogs() = default;
  // A modal box with an OK button.
  virtual void message(const QString& text, const QString& title, Icon icon) = 0;
  // A modal yes/no question; true for yes.
  virtual bool confirm(const QString& text, const QString& title) = 0;
  // A modal yes/no/cancel question. Dialogs without a cancel button answer through confirm().
  virtual Answer ask(const QString& text, const QString& title) {
    return confirm(text, title) ? Answer::Yes : Answer::No;
  }
  // The chosen path, or an empty text when the user cancelled.
  virtual QString openFile(const FileRequest& request) = 0;
  // The same for a file to write. A file that is already there is replaced only when the user
  // says so (a question of this seam); "no" shows the dialog again.
  QString saveFile(const FileRequest& request);

  static Dialogs& current();
  // Takes no ownership; nullptr puts the program's own dialogs back.
  static void install(Dialogs* dialogs);

 protected:
  // The save dialog alone: it must not ask about replacing a file itself.
  virtual QString chooseSaveFile(const FileRequest& request) = 0;
};

// The title of the default error box.
QString applicationTitle();

// The framework's default error box for a failure no operation caught.
void showDefaultError(const QString& errorText);

}  // namespace tw

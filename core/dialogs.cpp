#include "dialogs.h"

#include <QDir>
#include <QFileInfo>

#include "error.h"

namespace tw {

namespace {
Dialogs* installed = nullptr;
Dialogs* fallback = nullptr;
}  // namespace

// The widget implementation registers itself as the fallback; a program without widgets (a
// library test) must install its own.
void setFallbackDialogs(Dialogs* dialogs) {
  fallback = dialogs;
}

Dialogs& Dialogs::current() {
  if (installed) return *installed;
  if (fallback) return *fallback;
  throw Error(QStringLiteral("no dialogs installed"));
}

void Dialogs::install(Dialogs* dialogs) {
  installed = dialogs;
}

QString Dialogs::saveFile(const FileRequest& request) {
  for (;;) {
    QString path = chooseSaveFile(request);
    if (!path.isEmpty() && !request.defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
      path += QLatin1Char('.') + request.defaultSuffix;
    // Replacing a workbook or a report without a word would lose whatever it held.
    if (path.isEmpty() || !QFileInfo::exists(path)) return path;
    if (confirm(QStringLiteral("Файл %1 уже существует.\nЗаменить его?")
                    .arg(QDir::toNativeSeparators(path)),
                QStringLiteral("Подтверждение сохранения")))
      return path;
  }
}

QString applicationTitle() {
  return QStringLiteral("Tillwise");
}

void showDefaultError(const QString& errorText) {
  Dialogs::current().message(defaultErrorText(errorText), applicationTitle(), Dialogs::Icon::Error);
}

}  // namespace tw

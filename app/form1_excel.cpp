// The main window's exchange of the code table with Excel workbooks.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <exception>

#include "app/form1.h"
#include "codetable/codegridmodel.h"
#include "codetable/excel/gridexcel.h"
#include "codetable/gridcapacity.h"
#include "codetable/shellsort.h"
#include "core/dialogs.h"
#include "core/error.h"

namespace tw {

namespace {

void showExchangeFailure() {
  Dialogs::current().message(QStringLiteral("Установите Microsoft Excel"), QStringLiteral("Ошибка"),
                             Dialogs::Icon::None);
}

}  // namespace

void TForm1::connectExcel() {
  onTriggered(N4, &TForm1::N4Click);
  onTriggered(N5, &TForm1::N5Click);
}

void TForm1::N5Click() {
  const QString fileName = Dialogs::current().saveFile(dlgSave1);
  if (fileName.isEmpty()) return;
  RichEdit1.append(QStringLiteral("запись файла"));
  bool saved = false;
  try {
    saved = SaveGridToExcel(*codeGrid, Label3->text(), fileName);
  } catch (const std::exception&) {
    showExchangeFailure();
    return;
  }
  // A write that did not reach the disk must not pass unnoticed: the user would close the
  // program believing the codes saved. The file that was there stays whole.
  if (!saved) throw Error(QStringLiteral("Файл не записан: ") + QDir::toNativeSeparators(fileName));
  Dialogs::current().message(QStringLiteral("Данные записаны"), QStringLiteral("Успешно"),
                             Dialogs::Icon::None);
}

void TForm1::N4Click() {
  const QString fileName = Dialogs::current().openFile(dlgOpen1);
  if (fileName.isEmpty()) return;
  RichEdit1.append(QStringLiteral("чтение файла"));
  try {
    LoadGridFromExcel(*codeGrid, fileName);
  } catch (const std::exception&) {
    showExchangeFailure();
    return;
  }
  ShellSortC(*codeGrid, 0, 1, codeGrid->gridRowCount() - 1);
  // The grid keeps the smallest codes; the user learns how many others it could not take.
  const int leftOut = filledRowsFrom(*codeGrid, kFilledGridRows);
  codeGrid->setGridRowCount(kFilledGridRows);
  QString text = QStringLiteral("Данные считаны");
  if (leftOut > 0) {
    const QString line = codesLeftOutText(leftOut);
    RichEdit1.append(line);
    text += QStringLiteral("\r\n") + line;
  }
  Dialogs::current().message(text, QStringLiteral("Успешно"), Dialogs::Icon::None);
}

void TForm1::ShellSortC(CodeGridModel& Data, int Cols, int startInd, int endInd) {
  shellSortRows(Data, Cols, startInd, endInd);
}

}  // namespace tw

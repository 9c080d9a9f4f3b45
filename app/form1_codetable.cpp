// The main window's buttons for the register's code table: read, clear and write.
#include <QLabel>
#include <QPushButton>

#include "app/form1.h"
#include "app/grid/codegridview.h"
#include "codetable/codegridmodel.h"
#include "codetable/gridcapacity.h"
#include "link/codetable.h"
#include "link/plu_write.h"

namespace tw {

void TForm1::connectCodeTable() {
  onClicked(считать, &TForm1::считатьClick);
  onClicked(Button3, &TForm1::Button3Click);
  onClicked(Записать, &TForm1::ЗаписатьClick);
}

void TForm1::считатьClick() {
  Label2->setText(QStringLiteral("Чтение"));
  processEvents();
  switchOffGridEditing();
  // Whatever the slot holds now, the parse of the last read must not go on filling the grid.
  pluParseStop_.stop();
  codeGrid->clearRows();
  Label2->setText(QStringLiteral("0"));
  const link::ClientRelease release(linkSession);
  std::optional<QString> astr = link::requestPluTable(linkSession);
  if (!astr) return;
  task = link::startPluParseTask(std::move(*astr), pluParseStop_.renew(),
                                 [this](const link::PluHandOver& step) { placePluStep(step); });
  message(QStringLiteral("завершено"), QStringLiteral("РРО «ТІЛВАЙЗ»"));
}

void TForm1::placePluStep(const link::PluHandOver& step) {
  link::placePluRows(*codeGrid, step);
  Label2->setText(QString::number(step.label));
  if (step.complete) {
    StringGrid1->setCurrentCell({StringGrid1->currentCell().col, 1});
    StringGrid1->scrollToTop();
    log(QStringLiteral("JSON stop"));
  }
  if (step.leftOut > 0) {
    // The grid's rows are all taken: what the register holds beyond them must not go unseen.
    const QString text = codesLeftOutText(step.leftOut);
    log(text);
    message(text, QStringLiteral("РРО «ТІЛВАЙЗ»"));
  }
}

void TForm1::Button3Click() {
  link::Button3Click(linkSession);
}

void TForm1::ЗаписатьClick() {
  link::ЗаписатьClick(linkSession, *codeGrid,
                      [this](const QString& text) { Label2->setText(text); });
}

}  // namespace tw

// The main window's handlers of the code grid.
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "app/form1.h"
#include "app/grid/codegridview.h"
#include "codetable/codegridmodel.h"
#include "codetable/codesort.h"
#include "core/dialogs.h"

namespace tw {

void TForm1::connectCodeGrid() {
  StringGrid1->setKeyPressHook([this](QChar key) { return StringGrid1KeyPress(key); });
  StringGrid1->setEditTextHook(
      [this](int col, int row, const QString&) { StringGrid1SetEditText(col, row); });
  connect(StringGrid1, &CodeGridView::gridClicked, this, [this] { StringGrid1Click(); });
  connect(StringGrid1, &CodeGridView::rightButtonReleased, this,
          [this](const QPoint& pos) { StringGrid1MouseUp(pos); });
  onTriggered(N7, &TForm1::N7Click);
  onTriggered(N8, &TForm1::N8Click);
  onTriggered(N9, &TForm1::N9Click);
  onTriggered(N10, &TForm1::N10Click);
  onTriggered(N11, &TForm1::N11Click);
  onTriggered(N12, &TForm1::N12Click);
  onClicked(Button7, &TForm1::Button7Click);
  centralWidget()->installEventFilter(this);
  pnl2->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* surface = qobject_cast<QWidget*>(watched);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Only a click on the surface itself counts, not one a child control passed on.
    if (surface && !surface->childAt(mouse->position().toPoint())) {
      if (watched == pnl2) pnl2Click();
      if (watched == centralWidget()) FormClick();
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::StringGrid1Click() {
  codeGrid->setEditingMode(true);
}

void TForm1::FormClick() {
  codeGrid->setEditingMode(false);
}

void TForm1::pnl2Click() {
  codeGrid->setEditingMode(false);
}

bool TForm1::StringGrid1KeyPress(QChar key) {
  return StringGrid1->runKeyRule(key);
}

void TForm1::StringGrid1SetEditText(int col, int row) {
  codeGrid->setPendingEdit(col, row);
}

void TForm1::StringGrid1MouseUp(const QPoint& globalPos) {
  PopupMenu1->popup(globalPos);
}

void TForm1::CopyByf() {
  StringGrid1->copySelection();
}

void TForm1::pasteByf() {
  StringGrid1->pasteAtSelection();
}

void TForm1::N7Click() {
  CopyByf();
}
void TForm1::N10Click() {
  CopyByf();
}
void TForm1::N8Click() {
  pasteByf();
}
void TForm1::N11Click() {
  pasteByf();
}
void TForm1::N9Click() {
  codeGrid->clearRows();
}
void TForm1::N12Click() {
  codeGrid->clearRows();
}

void TForm1::Button7Click() {
  sortCodeTable(*codeGrid);
  Dialogs::current().message(QStringLiteral("завершено"), QStringLiteral("РРО «ТІЛВАЙЗ»"),
                             Dialogs::Icon::None);
}

}  // namespace tw

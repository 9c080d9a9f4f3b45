// The main window as the register link's host, and the register check.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dbctl/dbedit.h"
#include "app/form1.h"
#include "codetable/codegridmodel.h"
#include "core/dialogs.h"

namespace tw {

void TForm1::connectLink() {
  onClicked(подключить, &TForm1::подключитьClick);
}

void TForm1::log(const QString& entry) {
  RichEdit1.append(entry);
}

void TForm1::message(const QString& text, const QString& title) {
  Dialogs::current().message(text, title, Dialogs::Icon::None);
}

void TForm1::processEvents() {
  QCoreApplication::processEvents();
}

void TForm1::pause(int milliseconds) {
  env_.pause(milliseconds);
}

QString TForm1::registerIp() const {
  return DBEdit2->text();
}

QString TForm1::registerPassword() const {
  return DBEdit1->text();
}

void TForm1::switchOffGridEditing() {
  codeGrid->setEditingMode(false);
}

void TForm1::setLabel1(const QString& model) {
  Label1->setText(model);
}

void TForm1::setLabel3(const QString& serial) {
  Label3->setText(serial);
}

void TForm1::setLabelStat(const QString& text) {
  LabelStat->setText(text);
}

void TForm1::httpsetup() {
  linkSession.httpsetup();
}

void TForm1::подключитьClick() {
  link::подключитьClick(linkSession, *this);
}

}  // namespace tw

// The register's header lines, and this computer's registration with the register.
#include <QAction>
#include <QPushButton>

#include "app/form1.h"
#include "link/header.h"

namespace tw {

namespace {
// The header text column holds this many characters; a longer header is cut to fit.
constexpr int kHeaderTextSize = 255;
}  // namespace

void TForm1::connectHeader() {
  onClicked(Button5, &TForm1::Button5Click);
  onTriggered(N15, &TForm1::N15Click);
  onTriggered(N16, &TForm1::N16Click);
}

void TForm1::Button5Click() {
  const QString text = link::readHeaderText(linkSession);
  // Left as a pending edit: the memos show it at once, and the register list posts or drops it.
  store::Query& registers = Form2->qry_zn;
  registers.edit();
  registers.FieldByName(QStringLiteral("inf")).setAsString(text.left(kHeaderTextSize));
}

void TForm1::N15Click() {
  link::registerComputer(linkSession, false);
}

void TForm1::N16Click() {
  link::registerComputer(linkSession, true);
}

}  // namespace tw

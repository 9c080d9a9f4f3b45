#include <QApplication>

#include "app/dialogs_qt.h"
#include "app/form1.h"
#include "reports/form3.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(tw::applicationTitle());
  tw::installQtDialogs();
  tw::TForm1 form1;
  tw::TForm3 form3;
  form1.show();
  return app.exec();
}

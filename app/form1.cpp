#include "form1.h"

namespace tw {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
}

}  // namespace tw

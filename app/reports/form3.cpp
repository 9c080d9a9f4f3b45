#include "form3.h"

namespace tw {

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Отчёт"));
}

}  // namespace tw

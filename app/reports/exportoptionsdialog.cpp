#include "app/reports/exportoptionsdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tw {

bool isPageList(const QString& text) {
  static const QRegularExpression list(
      QStringLiteral("^\\s*\\d+(\\s*-\\s*\\d*)?(\\s*,\\s*\\d+(\\s*-\\s*\\d*)?)*\\s*$"));
  return list.match(text).hasMatch();
}

ExportOptionsDialog::ExportOptionsDialog(const Dialogs::ExportRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
  setObjectName(QStringLiteral("ExportOptionsDialog"));
  setWindowTitle(QStringLiteral("Экспорт в ") + request.format);
  auto* column = new QVBoxLayout(this);

  auto* range = new QGroupBox(QStringLiteral("Диапазон страниц"));
  auto* rangeColumn = new QVBoxLayout(range);
  allPages = new QRadioButton(QStringLiteral("Все"));
  currentPage = new QRadioButton(QStringLiteral("Текущая"));
  somePages = new QRadioButton(QStringLiteral("Номера:"));
  pagesText = new QLineEdit;
  pagesText->setObjectName(QStringLiteral("pagesText"));
  auto* someRow = new QHBoxLayout;
  someRow->addWidget(somePages);
  someRow->addWidget(pagesText, 1);
  rangeColumn->addWidget(allPages);
  rangeColumn->addWidget(currentPage);
  rangeColumn->addLayout(someRow);
  auto* hint =
      new QLabel(QStringLiteral("Номера страниц и/или диапазоны через запятую, например 1,3,5-12"));
  hint->setWordWrap(true);
  rangeColumn->addWidget(hint);
  column->addWidget(range);

  if (request.format == QStringLiteral("PDF")) {
    openAfter = new QCheckBox(QStringLiteral("Открыть после экспорта"));
    openAfter->setChecked(request.openAfter);
    column->addWidget(openAfter);
  }

  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  if (request.pages.isEmpty()) {
    allPages->setChecked(true);
  } else {
    somePages->setChecked(true);
    pagesText->setText(request.pages);
  }
  for (QRadioButton* b : {allPages, currentPage, somePages})
    connect(b, &QRadioButton::toggled, this, &ExportOptionsDialog::updateOk);
  connect(pagesText, &QLineEdit::textEdited, this, [this] {
    somePages->setChecked(true);
    updateOk();
  });
  updateOk();
}

void ExportOptionsDialog::updateOk() {
  buttons->button(QDialogButtonBox::Ok)
      ->setEnabled(!somePages->isChecked() || isPageList(pagesText->text()));
}

Dialogs::ExportRequest ExportOptionsDialog::choice() const {
  Dialogs::ExportRequest out = request_;
  if (allPages->isChecked())
    out.pages.clear();
  else if (currentPage->isChecked())
    out.pages = QString::number(request_.currentPage);
  else
    out.pages = pagesText->text().simplified().remove(QLatin1Char(' '));
  if (openAfter) out.openAfter = openAfter->isChecked();
  return out;
}

}  // namespace tw

#include "app/designer/memotexteditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/designer/newobjects.h"
#include "app/designer/windowdatasets.h"

namespace tw::designer {

namespace {

constexpr int kExpressionRole = Qt::UserRole + 1;

}  // namespace

MemoTextEditor::MemoTextEditor(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  edit_ = new QPlainTextEdit(this);
  edit_->setObjectName(QStringLiteral("memoText"));
  edit_->setTabChangesFocus(true);
  edit_->setMinimumHeight(70);
  layout->addWidget(edit_);

  layout->addWidget(new QLabel(QStringLiteral("Вставить (двойной щелчок):"), this));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("memoInsertList"));
  list_->setHeaderHidden(true);
  list_->setMinimumHeight(120);
  auto* data = new QTreeWidgetItem(list_, {QStringLiteral("Данные")});
  for (const WindowDataset& d : windowDatasets()) {
    auto* ds = new QTreeWidgetItem(data, {d.name});
    for (const QString& f : d.fields) {
      auto* item = new QTreeWidgetItem(ds, {f});
      item->setData(0, kExpressionRole, fieldExpression(d.name, f));
    }
  }
  variables_ = new QTreeWidgetItem(list_, {QStringLiteral("Переменные")});
  auto* system = new QTreeWidgetItem(list_, {QStringLiteral("Системные")});
  const std::pair<const char*, const char*> builtins[] = {{"Дата", "[Date]"},
                                                          {"Время", "[Time]"},
                                                          {"Номер страницы", "[Page#]"},
                                                          {"Всего страниц", "[TotalPages#]"},
                                                          {"Номер строки", "[Line#]"}};
  for (const auto& [caption, expression] : builtins) {
    auto* item = new QTreeWidgetItem(system, {QString::fromUtf8(caption)});
    item->setData(0, kExpressionRole, QString::fromLatin1(expression));
  }
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { insertFromList(item); });
  layout->addWidget(list_);

  // A total: the function over a band, of a field.
  auto* totals = new QGridLayout();
  function_ = new QComboBox(this);
  function_->setObjectName(QStringLiteral("aggregateFunction"));
  function_->addItems({"SUM", "COUNT", "MIN", "MAX", "AVG"});
  field_ = new QComboBox(this);
  field_->setObjectName(QStringLiteral("aggregateField"));
  for (const WindowDataset& d : windowDatasets()) {
    if (d.user) continue;
    for (const QString& f : d.fields)
      field_->addItem(d.name + QLatin1Char('.') + f, QStringList{d.name, f});
  }
  band_ = new QComboBox(this);
  band_->setObjectName(QStringLiteral("aggregateBand"));
  auto* insert = new QPushButton(QStringLiteral("Итог"), this);
  insert->setObjectName(QStringLiteral("insertAggregate"));
  connect(insert, &QPushButton::clicked, this, &MemoTextEditor::insertAggregate);
  totals->addWidget(function_, 0, 0);
  totals->addWidget(band_, 0, 1);
  totals->addWidget(field_, 1, 0, 1, 2);
  totals->addWidget(insert, 0, 2);
  totals->setColumnStretch(1, 1);
  layout->addLayout(totals);

  connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
    if (!setting_) emit textEdited(text());
  });
}

QString MemoTextEditor::text() const {
  // The format keeps Windows line ends.
  return edit_->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void MemoTextEditor::setText(const QString& text) {
  if (text == this->text()) return;
  setting_ = true;
  QString plain = text;
  edit_->setPlainText(plain.replace(QLatin1String("\r\n"), QLatin1String("\n")));
  setting_ = false;
}

void MemoTextEditor::setReportNames(const QStringList& variables, const QStringList& dataBands) {
  qDeleteAll(variables_->takeChildren());
  for (const QString& v : variables) {
    auto* item = new QTreeWidgetItem(variables_, {v});
    item->setData(0, kExpressionRole, QLatin1Char('[') + v + QLatin1Char(']'));
  }
  const QString current = band_->currentText();
  band_->clear();
  band_->addItems(dataBands);
  if (dataBands.contains(current)) band_->setCurrentText(current);
}

void MemoTextEditor::insertExpression(const QString& expression) {
  edit_->insertPlainText(expression);
  edit_->setFocus();
}

QString MemoTextEditor::aggregateExpression(const QString& function, const QString& dataset,
                                            const QString& field, const QString& band) {
  if (function == QLatin1String("COUNT")) return QStringLiteral("[COUNT(%1)]").arg(band);
  return QStringLiteral("[%1(<%2.\"%3\">,%4)]").arg(function, dataset, field, band);
}

void MemoTextEditor::insertAggregate() {
  const QStringList field = field_->currentData().toStringList();
  if (field.size() != 2 || band_->currentText().isEmpty()) return;
  insertExpression(
      aggregateExpression(function_->currentText(), field[0], field[1], band_->currentText()));
}

void MemoTextEditor::insertFromList(QTreeWidgetItem* item) {
  const QString expression = item->data(0, kExpressionRole).toString();
  if (!expression.isEmpty()) insertExpression(expression);
}

}  // namespace tw::designer

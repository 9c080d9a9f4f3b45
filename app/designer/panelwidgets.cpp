#include "app/designer/panelwidgets.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace tw::designer::panel {

QDoubleSpinBox* mmBox(const QString& objectName, QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(objectName);
  box->setDecimals(2);
  box->setRange(-2000, 2000);
  box->setSingleStep(1);
  box->setSuffix(QStringLiteral(" мм"));
  box->setKeyboardTracking(false);
  return box;
}

QCheckBox* checkBox(const QString& text, const QString& objectName, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(objectName);
  return box;
}

QComboBox* comboBox(const QString& objectName, QWidget* parent,
                    const std::vector<std::pair<QString, QString>>& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(objectName);
  for (const auto& [caption, value] : items) box->addItem(caption, value);
  return box;
}

QGroupBox* group(const QString& title, QFormLayout** form, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  *form = new QFormLayout(box);
  (*form)->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  return box;
}

void setValue(QDoubleSpinBox* box, double value) {
  const QSignalBlocker block(box);
  box->setValue(value);
}

void setChecked(QCheckBox* box, bool on) {
  const QSignalBlocker block(box);
  box->setChecked(on);
}

void setCurrentData(QComboBox* box, const QString& value) {
  const QSignalBlocker block(box);
  for (int i = 0; i < box->count(); ++i) {
    if (box->itemData(i).toString().compare(value, Qt::CaseInsensitive) == 0) {
      box->setCurrentIndex(i);
      return;
    }
  }
  box->setCurrentIndex(0);
}

void setEditText(QComboBox* box, const QString& text) {
  const QSignalBlocker block(box);
  if (box->currentText() != text) box->setEditText(text);
}

}  // namespace tw::designer::panel

#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>

// Small editors the property panels share. Each reports only what the user did, never what a
// refresh set.
namespace tw::designer::panel {

// A length in millimetres, applied when the user is done typing.
QDoubleSpinBox* mmBox(const QString& objectName, QWidget* parent);
QCheckBox* checkBox(const QString& text, const QString& objectName, QWidget* parent);
QComboBox* comboBox(const QString& objectName, QWidget* parent,
                    const std::vector<std::pair<QString, QString>>& items = {});
QGroupBox* group(const QString& title, QFormLayout** form, QWidget* parent);

// Sets a box's value without a signal.
void setValue(QDoubleSpinBox* box, double value);
void setChecked(QCheckBox* box, bool on);
// Picks the item whose data is value (case aside); the first item when none is.
void setCurrentData(QComboBox* box, const QString& value);
// Sets an editable box's text without a signal.
void setEditText(QComboBox* box, const QString& text);

}  // namespace tw::designer::panel

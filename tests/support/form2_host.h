#pragma once

#include <QStringList>

#include "store/form2.h"

namespace tw::test {

// Records what the database module hands to the main window while it starts.
class RecordingForm2Host : public store::Form2Host {
 public:
  void setPickerKey(const QString& zn) override { keys << zn; }
  void addTypePick(const QString& type) override { types << type; }
  void addCoefficientPick(const QString& kf) override { coefficients << kf; }
  void showDatabaseError(const QString& text, const QString& title) override {
    errors << text;
    boxes << text + QStringLiteral(" | ") + title;
  }
  QStringList keys, types, coefficients, errors, boxes;
};

}  // namespace tw::test

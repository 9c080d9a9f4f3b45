#pragma once

#include <functional>

#include "reports/data/reportdataset.h"

namespace tw::reports {

// A dataset whose values come from a callback: it is handed a field name and a value to set,
// which starts empty (the shape of the report window's frxUserDataSet1GetValue). It has one row
// unless told otherwise.
class UserDataset : public ReportDataset {
 public:
  using GetValue = std::function<void(const QString& field, QVariant& value)>;

  // With an empty field list every field name is passed to the callback.
  UserDataset(const QString& name, const QStringList& fields, GetValue getValue, int rowCount = 1);

  QString name() const override { return name_; }
  void first() override { row_ = 0; }
  void next() override {
    if (row_ < rowCount_) ++row_;
  }
  bool eof() const override { return row_ >= rowCount_; }
  // The row being read, from 0.
  int recNo() const { return row_; }

  QStringList fieldNames() const override { return fields_; }
  int fieldIndex(const QString& field) const override;
  QVariant value(int field) const override;

 private:
  QString name_;
  QStringList fields_;
  mutable QStringList asked_;  // names asked for when the field list is open
  GetValue getValue_;
  int rowCount_;
  int row_ = 0;
};

}  // namespace tw::reports

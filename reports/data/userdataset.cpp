#include "reports/data/userdataset.h"

namespace tw::reports {

UserDataset::UserDataset(const QString& name, const QStringList& fields, GetValue getValue,
                         int rowCount)
    : name_(name), fields_(fields), getValue_(std::move(getValue)), rowCount_(rowCount) {}

int UserDataset::fieldIndex(const QString& field) const {
  if (!fields_.isEmpty()) {
    for (int i = 0; i < fields_.size(); ++i)
      if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  int index = int(asked_.indexOf(field));
  if (index < 0) {
    asked_ << field;
    index = int(asked_.size()) - 1;
  }
  return index;
}

QVariant UserDataset::value(int field) const {
  const QStringList& names = fields_.isEmpty() ? asked_ : fields_;
  if (field < 0 || field >= names.size()) return QVariant();
  QVariant value;
  if (getValue_) getValue_(names[field], value);
  return value;
}

}  // namespace tw::reports

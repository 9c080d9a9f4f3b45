#pragma once

#include <QVariant>

namespace tw::store {

// Turns a field's value into the form the table keeps and back. The dataset holds the plain value
// in memory; only the stored form reaches the file.
class FieldCodec {
 public:
  virtual ~FieldCodec() = default;
  virtual QVariant encode(const QVariant& plain) const = 0;
  virtual QVariant decode(const QVariant& stored) const = 0;
};

}  // namespace tw::store

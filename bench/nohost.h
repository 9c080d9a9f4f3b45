#pragma once

#include <cstdlib>

#include "store/form2.h"

namespace tw::bench {

// The database module's host for benchmarks: nothing to show; a database that fails to open
// ends the run.
class NoHost : public store::Form2Host {
 public:
  void setPickerKey(const QString&) override {}
  void addTypePick(const QString&) override {}
  void addCoefficientPick(const QString&) override {}
  void showDatabaseError(const QString&, const QString&) override { std::abort(); }
};

}  // namespace tw::bench

#pragma once

#include <gtest/gtest.h>

#include "store/form2.h"
#include "tests/support/form2_host.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testdb.h"

namespace tw::test {

// The database module started on a test database with three registers and a few lines, and
// scripted dialogs.
class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest();

  using Host = RecordingForm2Host;

  QString current(const char* field) {
    return form.qry_zn.FieldByName(QLatin1String(field)).asString();
  }

  ScriptedDialogs dialogs;
  TestDatabase db;
  store::TForm2 form;
  Host host;
};

}  // namespace tw::test

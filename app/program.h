#pragma once

#include <memory>

#include "app/form1.h"
#include "store/form2.h"

namespace tw {

class TForm3;

// The program's forms, created in start-up order: the main window, the database module, the
// report window.
class Program {
 public:
  explicit Program(Environment env);
  ~Program();

  TForm1& form1() { return *form1_; }
  store::TForm2& form2() { return *form2_; }
  TForm3& form3() { return *form3_; }

 private:
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<store::TForm2> form2_;
  std::unique_ptr<TForm3> form3_;
};

// The settings of this run from the file at path. A file that cannot be read, or cannot take what
// was missing, is reported once and the run goes on with values that are not kept.
Settings loadSettingsAtStart(const QString& path);

// Start of the program: returns when the message loop ends.
int ProgramMain(int argc, char** argv);

}  // namespace tw

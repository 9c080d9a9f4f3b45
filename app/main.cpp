#include "app/program.h"

int main(int argc, char** argv) {
  return tw::ProgramMain(argc, argv);
}

// For the targets that store into the scratch database: it is made before the first input, whose
// time is then its own.
#include "fuzzing/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tw::fuzz::ScratchStore::get();
  return 0;
}

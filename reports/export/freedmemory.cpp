#include "reports/export/freedmemory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tw::reports {

#ifdef __GLIBC__
namespace {
constexpr int kUsualLimit = 128 * 1024;  // the library's starting values of the three limits
}

KeepFreedMemory::KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TOP_PAD, 16 * 1024 * 1024);
}

KeepFreedMemory::~KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, kUsualLimit);
  mallopt(M_TRIM_THRESHOLD, kUsualLimit);
  mallopt(M_TOP_PAD, kUsualLimit);
  malloc_trim(0);
}
#else
KeepFreedMemory::KeepFreedMemory() = default;
KeepFreedMemory::~KeepFreedMemory() = default;
#endif

}  // namespace tw::reports

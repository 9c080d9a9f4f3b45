#pragma once

namespace tw::reports {

// Qt's PDF writer takes and frees buffers of a megabyte and more for every page. The C library
// hands such blocks back to the system at once, and the page faults of taking them again cost
// more than all the drawing. While one of these lives, freed memory stays in the process; at its
// end the library's usual limits return and what is free goes back to the system.
class KeepFreedMemory {
 public:
  KeepFreedMemory();
  ~KeepFreedMemory();
  KeepFreedMemory(const KeepFreedMemory&) = delete;
  KeepFreedMemory& operator=(const KeepFreedMemory&) = delete;
};

}  // namespace tw::reports

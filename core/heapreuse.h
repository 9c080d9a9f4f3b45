#pragma once

namespace tw {

// Keeps memory a closed result gave back for the next one, instead of returning it to the system
// at every close: the C library's defaults map long columns on their own and unmap them when
// freed, and the pages of a fresh map are faulted in and cleared again at the next open, on the
// threads that keep the rows while the reading thread steps. Where the C library offers no such
// setting this does nothing.
void keepFreedMemoryForReuse();

}  // namespace tw

#pragma once

namespace tw {

// Names the system's zone file in TZ when TZ is unset. Without it the C library looks at the zone
// file again for every local date-time it converts, which doubles the cost of reading years of
// sales. The zone itself does not change.
void pinLocalTimeZone();

}  // namespace tw

#pragma once

#include <QDateTime>

namespace tw::link {

// A register time, whole seconds since 1970-01-01 00:00:00 UTC, as a UTC date-time.
QDateTime UnixSecondsToDateTime(qint32 seconds);

// The computer's local date-time for a UTC date-time (taken to the millisecond), by the C
// library's zone rules as they stand when it runs. The date and time fields of `utc` are read as
// UTC whatever time zone it carries.
QDateTime UtcToLocalDateTime(const QDateTime& utc);

}  // namespace tw::link

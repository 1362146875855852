#pragma once

namespace websaver {

// Idle tools start their locker with standard output and error closed. A connection opened then would
// take their numbers, and the first message written to standard error would go into it; so they are
// opened onto the null device before anything else.
void EnsureStandardStreamsOpen();

} // namespace websaver

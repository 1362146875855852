#pragma once

#include <cstdint>

namespace websaver {

// The hour of the day on the machine's clock in its local time zone, 0 to 23.
int32_t LocalHourNow();

} // namespace websaver

/*
 * Gives the hour of the local clock, 0 to 23.
 */
#include "platform/LocalTime.h"

#include <windows.h>

namespace websaver {

int32_t LocalHourNow() {
    SYSTEMTIME now {};
    ::GetLocalTime(&now);
    return static_cast<int32_t>(now.wHour);
}

} // namespace websaver

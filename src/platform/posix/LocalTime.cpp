/*
 * Gives the current hour in the process's time zone, from 0 to 23.
 */
#include "platform/LocalTime.h"

#include <ctime>

namespace websaver {

int32_t LocalHourNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    return static_cast<int32_t>(local.tm_hour);
}

} // namespace websaver

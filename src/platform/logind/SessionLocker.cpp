#include "platform/SessionLocker.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace websaver {

bool LockTheSession(std::string& whyNot) {
    sd_bus* bus = nullptr;
    const int opened = sd_bus_open_system(&bus);
    if (opened < 0) {
        whyNot = std::string("the system bus cannot be reached: ") + std::strerror(-opened);
        return false;
    }
    sd_bus_error error {};
    const int called = sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
                                          "org.freedesktop.login1.Session", "Lock", &error, nullptr, "");
    if (called < 0)
        whyNot =
            std::string("logind did not take the request: ") + (error.message ? error.message : std::strerror(-called));
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return called >= 0;
}

} // namespace websaver

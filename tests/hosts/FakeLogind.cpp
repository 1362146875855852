// logind as far as a show on Wayland asks it: the session's Lock and its LockedHint, on the bus that
// DBUS_SYSTEM_BUS_ADDRESS names. Each call of Lock writes "Lock" on standard output and, as a locker that takes
// the session would, sets LockedHint; with --no-locker nothing takes it, and LockedHint stays false.
#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstring>

namespace {

bool lockerRuns = true;
int lockedHint = 0;

int Lock(sd_bus_message* call, void*, sd_bus_error*) {
    std::puts("Lock");
    std::fflush(stdout);
    if (lockerRuns)
        lockedHint = 1;
    return sd_bus_reply_method_return(call, "");
}

const sd_bus_vtable SessionInterface[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Lock", "", "", Lock, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("LockedHint", "b", nullptr, 0, 0),
    SD_BUS_VTABLE_END,
};

} // namespace

int main(int argc, char** argv) {
    lockerRuns = !(argc > 1 && std::strcmp(argv[1], "--no-locker") == 0);
    sd_bus* bus = nullptr;
    int result = sd_bus_open_system(&bus);
    if (result >= 0)
        result = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/login1/session/auto",
                                          "org.freedesktop.login1.Session", SessionInterface, &lockedHint);
    if (result >= 0)
        result = sd_bus_request_name(bus, "org.freedesktop.login1", 0);
    if (result < 0) {
        std::fprintf(stderr, "fake logind: %s\n", std::strerror(-result));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    while (sd_bus_process(bus, nullptr) >= 0)
        sd_bus_wait(bus, UINT64_MAX);
    return 0;
}

// GNOME's idle monitor and session manager as far as the idle watcher asks them, on the bus that
// DBUS_SESSION_BUS_ADDRESS names: idle watches fire once the time since the last input is reached, user-active
// watches at the next input. SIGUSR1 is input; the session counts as inhibited while the file named on the
// command line is there. Writes "ready" once its names are taken.
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t InputCame = 0;
Clock::time_point LastInput = Clock::now();
uint32_t NextWatch = 1;
// Idle watches by id, with their time in milliseconds; user-active watches with none.
std::map<uint32_t, uint64_t> IdleWatches;
std::map<uint32_t, bool> ActiveWatches;
std::string InhibitFile;

constexpr const char* MonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* MonitorInterface = "org.gnome.Mutter.IdleMonitor";

int AddIdleWatch(sd_bus_message* call, void*, sd_bus_error*) {
    uint64_t interval = 0;
    sd_bus_message_read(call, "t", &interval);
    IdleWatches[NextWatch] = interval;
    return sd_bus_reply_method_return(call, "u", NextWatch++);
}

int AddUserActiveWatch(sd_bus_message* call, void*, sd_bus_error*) {
    ActiveWatches[NextWatch] = true;
    return sd_bus_reply_method_return(call, "u", NextWatch++);
}

int RemoveWatch(sd_bus_message* call, void*, sd_bus_error*) {
    uint32_t id = 0;
    sd_bus_message_read(call, "u", &id);
    IdleWatches.erase(id);
    ActiveWatches.erase(id);
    return sd_bus_reply_method_return(call, "");
}

int GetIdletime(sd_bus_message* call, void*, sd_bus_error*) {
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - LastInput);
    return sd_bus_reply_method_return(call, "t", static_cast<uint64_t>(idle.count()));
}

int IsInhibited(sd_bus_message* call, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "b", ::access(InhibitFile.c_str(), F_OK) == 0);
}

const sd_bus_vtable Monitor[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("AddIdleWatch", "t", "u", AddIdleWatch, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AddUserActiveWatch", "", "u", AddUserActiveWatch, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("RemoveWatch", "u", "", RemoveWatch, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetIdletime", "", "t", GetIdletime, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("WatchFired", "u", 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable SessionManager[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("IsInhibited", "u", "b", IsInhibited, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

void Fire(sd_bus* bus, uint32_t id) {
    sd_bus_emit_signal(bus, MonitorPath, MonitorInterface, "WatchFired", "u", id);
}

} // namespace

int main(int argc, char** argv) {
    InhibitFile = argc > 1 ? argv[1] : "";
    std::signal(SIGUSR1, [](int) { InputCame = 1; });
    sd_bus* bus = nullptr;
    int result = sd_bus_open_user(&bus);
    if (result >= 0)
        result = sd_bus_add_object_vtable(bus, nullptr, MonitorPath, MonitorInterface, Monitor, nullptr);
    if (result >= 0)
        result = sd_bus_add_object_vtable(bus, nullptr, "/org/gnome/SessionManager", "org.gnome.SessionManager",
                                          SessionManager, nullptr);
    if (result >= 0)
        result = sd_bus_request_name(bus, "org.gnome.Mutter.IdleMonitor", 0);
    if (result >= 0)
        result = sd_bus_request_name(bus, "org.gnome.SessionManager", 0);
    if (result < 0) {
        std::fprintf(stderr, "fake idle monitor: %s\n", std::strerror(-result));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        while (sd_bus_process(bus, nullptr) > 0) {
        }
        if (InputCame) {
            InputCame = 0;
            LastInput = Clock::now();
            for (const auto& [id, active] : ActiveWatches)
                Fire(bus, id);
            ActiveWatches.clear();
        }
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - LastInput);
        for (auto watch = IdleWatches.begin(); watch != IdleWatches.end();) {
            // An idle watch fires once each time the idle time passes it.
            if (static_cast<uint64_t>(idle.count()) >= watch->second) {
                Fire(bus, watch->first);
                watch = IdleWatches.erase(watch);
            } else {
                ++watch;
            }
        }
        sd_bus_wait(bus, 50000);
    }
}

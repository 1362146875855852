#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/IdleWatch.h"

namespace websaver {

namespace {

constexpr const char* Service = "org.gnome.Mutter.IdleMonitor";
constexpr const char* MonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* Interface = "org.gnome.Mutter.IdleMonitor";
// gnome-session's flag for what keeps the session from going idle (a video playing, a presentation).
constexpr uint32_t IdleInhibited = 8;

// GNOME's compositor offers no idle protocol to clients; its idle monitor on the session bus says when the
// session has been idle for a time and when input came, and the session manager says whether an application
// keeps the session from going idle.
class MutterIdleWatch final : public IdleWatch {
public:
    MutterIdleWatch(sd_bus* bus, std::chrono::seconds timeout) : m_bus(bus), m_timeout(timeout) {}
    ~MutterIdleWatch() override {
        sd_bus_slot_unref(m_slot);
        sd_bus_flush_close_unref(m_bus);
    }

    bool Listen() {
        return sd_bus_match_signal(m_bus, &m_slot, Service, MonitorPath, Interface, "WatchFired",
                                   &MutterIdleWatch::WatchFired, this) >= 0;
    }

    std::string Source() const override { return "org.gnome.Mutter.IdleMonitor"; }

    bool AwaitIdle() override {
        for (;;) {
            const auto watch = AddWatch("AddIdleWatch", static_cast<uint64_t>(m_timeout.count()) * 1000);
            if (!watch || !AwaitFired(*watch))
                return false;
            if (!Inhibited())
                return true;
            // An application keeps the session awake: idle counts again from the next input.
            if (!AwaitInput())
                return false;
        }
    }

    bool AwaitInput() override {
        const auto watch = AddWatch("AddUserActiveWatch", std::nullopt);
        return watch && AwaitFired(*watch);
    }

private:
    static int WatchFired(sd_bus_message* message, void* data, sd_bus_error*) {
        uint32_t id = 0;
        if (sd_bus_message_read(message, "u", &id) >= 0)
            static_cast<MutterIdleWatch*>(data)->m_fired = id;
        return 0;
    }

    std::optional<uint32_t> AddWatch(const char* method, std::optional<uint64_t> interval) {
        sd_bus_error error {};
        sd_bus_message* reply = nullptr;
        const int called =
            interval
                ? sd_bus_call_method(m_bus, Service, MonitorPath, Interface, method, &error, &reply, "t", *interval)
                : sd_bus_call_method(m_bus, Service, MonitorPath, Interface, method, &error, &reply, "");
        uint32_t id = 0;
        const bool read = called >= 0 && sd_bus_message_read(reply, "u", &id) >= 0;
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
        if (!read)
            return std::nullopt;
        m_fired.reset();
        return id;
    }

    // A watch fires once; the monitor forgets it then, except an idle watch, which is removed here.
    bool AwaitFired(uint32_t watch) {
        while (m_fired != watch) {
            if (sd_bus_process(m_bus, nullptr) < 0)
                return false;
            if (m_fired != watch && sd_bus_wait(m_bus, UINT64_MAX) < 0)
                return false;
        }
        sd_bus_call_method(m_bus, Service, MonitorPath, Interface, "RemoveWatch", nullptr, nullptr, "u", watch);
        return true;
    }

    bool Inhibited() {
        sd_bus_message* reply = nullptr;
        int inhibited = 0;
        if (sd_bus_call_method(m_bus, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                               "org.gnome.SessionManager", "IsInhibited", nullptr, &reply, "u", IdleInhibited) >= 0)
            sd_bus_message_read(reply, "b", &inhibited);
        sd_bus_message_unref(reply);
        return inhibited != 0;
    }

    sd_bus* m_bus;
    sd_bus_slot* m_slot { nullptr };
    std::chrono::seconds m_timeout;
    std::optional<uint32_t> m_fired;
};

} // namespace

std::unique_ptr<IdleWatch> StartMutterIdleWatch(std::chrono::seconds timeout, std::string& whyNot) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        whyNot = "no session bus to ask GNOME's idle monitor on";
        return nullptr;
    }
    int owned = 0;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                           nullptr, &reply, "s", Service) >= 0)
        sd_bus_message_read(reply, "b", &owned);
    sd_bus_message_unref(reply);
    auto watch = std::make_unique<MutterIdleWatch>(bus, timeout);
    if (!owned || !watch->Listen()) {
        whyNot = "GNOME's idle monitor is not on the session bus";
        return nullptr;
    }
    return watch;
}

} // namespace websaver

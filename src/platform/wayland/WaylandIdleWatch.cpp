/*
 * Waits for the seat to fall idle or become active again by blocking on a Wayland connection of
 * its own. Start connects, binds the globals it finds and subscribes with the timeout; from then
 * on the compositor's events set m_idle, and the two Await methods dispatch events until that flag
 * has the value they want. The listeners run only inside the roundtrips and dispatches made here,
 * on the calling thread, so the flag has no lock and one thread must do the waiting.
 */
#include <wayland-client.h>

#include <cstring>

#include "ext-idle-notify-v1-client.h"
#include "kde-idle-client.h"
#include "platform/IdleWatch.h"

namespace websaver {

namespace {

// The compositor's idle report through ext-idle-notify-v1 (wlroots 0.16 and later, KDE, Hyprland) or, where it
// lacks that, KDE's older org_kde_kwin_idle (sway 1.7). Either says idle once the seat had no input for the
// time, never while a client inhibits idle, and says when input came again.
class WaylandIdleWatch final : public IdleWatch {
public:
    // On failure the result is null and whyNot holds the reason; on success whyNot is left as it
    // was.
    static std::unique_ptr<IdleWatch> Start(std::chrono::seconds timeout, std::string& whyNot) {
        wl_display* display = wl_display_connect(nullptr);
        if (!display) {
            whyNot = "no Wayland compositor to ask";
            return nullptr;
        }
        auto watch = std::unique_ptr<WaylandIdleWatch>(new WaylandIdleWatch(display));
        // Both protocols count in milliseconds, so 300 seconds are passed as 300000. When this
        // fails, the watch's destructor releases whatever was already bound.
        if (!watch->Subscribe(static_cast<uint32_t>(timeout.count() * 1000))) {
            whyNot = "the compositor offers no idle protocol (ext-idle-notify-v1, org_kde_kwin_idle)";
            return nullptr;
        }
        return watch;
    }

    // The connection goes last, since the other destroy calls still use it. Objects of the
    // protocol that was not chosen are null and skipped.
    ~WaylandIdleWatch() override {
        if (m_notification)
            ext_idle_notification_v1_destroy(m_notification);
        if (m_notifier)
            ext_idle_notifier_v1_destroy(m_notifier);
        if (m_timeout)
            org_kde_kwin_idle_timeout_release(m_timeout);
        if (m_kdeIdle)
            org_kde_kwin_idle_destroy(m_kdeIdle);
        if (m_seat)
            wl_seat_destroy(m_seat);
        wl_display_disconnect(m_display);
    }

    // Subscribe makes either m_notification or m_timeout, so the first alone tells which protocol
    // is in use.
    std::string Source() const override { return m_notification ? "ext-idle-notify-v1" : "org_kde_kwin_idle"; }
    bool AwaitIdle() override { return DispatchUntil(true); }
    bool AwaitInput() override { return DispatchUntil(false); }

private:
    explicit WaylandIdleWatch(wl_display* display) : m_display(display) {}

    bool Subscribe(uint32_t milliseconds) {
        // libwayland keeps the pointer to a listener and not a copy, so each listener here is
        // static. The removal handler does nothing but must exist, because libwayland aborts on a
        // null entry.
        static const wl_registry_listener registryListener { &WaylandIdleWatch::Global,
                                                             [](void*, wl_registry*, uint32_t) {} };
        wl_registry* registry = wl_display_get_registry(m_display);
        wl_registry_add_listener(registry, &registryListener, this);
        // Globals arrive as events. The roundtrip returns once the compositor has worked through
        // the requests sent so far, so Global has seen the announced ones before the members are
        // tested.
        wl_display_roundtrip(m_display);
        // Objects bound through the registry live on without it.
        wl_registry_destroy(registry);
        if (!m_seat)
            return false;
        // The ext protocol wins when the compositor announces both.
        if (m_notifier) {
            static const ext_idle_notification_v1_listener listener {
                [](void* data, ext_idle_notification_v1*) { static_cast<WaylandIdleWatch*>(data)->m_idle = true; },
                [](void* data, ext_idle_notification_v1*) { static_cast<WaylandIdleWatch*>(data)->m_idle = false; },
            };
            m_notification = ext_idle_notifier_v1_get_idle_notification(m_notifier, milliseconds, m_seat);
            ext_idle_notification_v1_add_listener(m_notification, &listener, this);
        } else if (m_kdeIdle) {
            static const org_kde_kwin_idle_timeout_listener listener {
                [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdleWatch*>(data)->m_idle = true; },
                [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdleWatch*>(data)->m_idle = false; },
            };
            m_timeout = org_kde_kwin_idle_get_idle_timeout(m_kdeIdle, m_seat, milliseconds);
            org_kde_kwin_idle_timeout_add_listener(m_timeout, &listener, this);
        } else {
            return false;
        }
        // This sends the subscription and notices a connection that broke or was ended for a
        // protocol error.
        return wl_display_roundtrip(m_display) >= 0;
    }

    // Called for each announced global. The null checks keep the first object of each interface,
    // so a second seat is neither bound nor leaks the first.
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
        auto* watch = static_cast<WaylandIdleWatch*>(data);
        if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !watch->m_notifier)
            watch->m_notifier = static_cast<ext_idle_notifier_v1*>(
                wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
        else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && !watch->m_kdeIdle)
            watch->m_kdeIdle =
                static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
        else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !watch->m_seat)
            watch->m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }

    // Sleeps on the compositor's connection until its events say what is awaited.
    bool DispatchUntil(bool idle) {
        // A flag that already matches returns at once: AwaitInput before any idle report is true
        // without waiting, as m_idle starts false. Otherwise each dispatch sleeps until events
        // come; a negative result means the connection is lost, and false then ends the wait.
        while (m_idle != idle) {
            if (wl_display_dispatch(m_display) < 0)
                return false;
        }
        return true;
    }

    wl_display* m_display;
    wl_seat* m_seat { nullptr };
    ext_idle_notifier_v1* m_notifier { nullptr };
    ext_idle_notification_v1* m_notification { nullptr };
    org_kde_kwin_idle* m_kdeIdle { nullptr };
    org_kde_kwin_idle_timeout* m_timeout { nullptr };
    bool m_idle { false };
};

} // namespace

std::unique_ptr<IdleWatch> StartWaylandIdleWatch(std::chrono::seconds timeout, std::string& whyNot) {
    return WaylandIdleWatch::Start(timeout, whyNot);
}

} // namespace websaver

/*
 * Asks logind over the system bus to lock the session, then polls the session's LockedHint until
 * it is set or the wait runs out. A Lock call that succeeds only shows that the request was taken,
 * so Locked is returned only once the hint has been read as true. The two other outcomes fill
 * whyNot; success leaves it as it was.
 */
#include "platform/SessionLocker.h"

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace websaver {

namespace {

constexpr const char* Service = "org.freedesktop.login1";
constexpr const char* Session = "/org/freedesktop/login1/session/auto";
constexpr const char* SessionInterface = "org.freedesktop.login1.Session";
constexpr std::chrono::seconds LongestWaitForTheLocker { 3 };

bool LockedHint(sd_bus* bus) {
    sd_bus_error error {};
    int locked = 0;
    const int read =
        sd_bus_get_property_trivial(bus, Service, Session, SessionInterface, "LockedHint", &error, 'b', &locked);
    sd_bus_error_free(&error);
    // A failed read counts as not locked, so a passing bus error only prolongs the polling.
    return read >= 0 && locked != 0;
}

} // namespace

SessionLockOutcome LockTheSession(std::string& whyNot) {
    sd_bus* bus = nullptr;
    const int opened = sd_bus_open_system(&bus);
    if (opened < 0) {
        whyNot = std::string("the system bus cannot be reached: ") + std::strerror(-opened);
        return SessionLockOutcome::NotAsked;
    }
    sd_bus_error error {};
    const int called = sd_bus_call_method(bus, Service, Session, SessionInterface, "Lock", &error, nullptr, "");
    SessionLockOutcome outcome = SessionLockOutcome::Locked;
    if (called < 0) {
        whyNot =
            std::string("logind did not take the request: ") + (error.message ? error.message : std::strerror(-called));
        outcome = SessionLockOutcome::NotAsked;
    } else {
        const auto end = std::chrono::steady_clock::now() + LongestWaitForTheLocker;
        while (!LockedHint(bus) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The loop ends on the hint or on the deadline. This last reading tells which, and still
        // accepts a lock that came at the very end.
        if (!LockedHint(bus)) {
            whyNot = "no locker reported the session locked (logind's LockedHint) within " +
                     std::to_string(LongestWaitForTheLocker.count()) + " seconds";
            outcome = SessionLockOutcome::NotSeenLocked;
        }
    }
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return outcome;
}

} // namespace websaver

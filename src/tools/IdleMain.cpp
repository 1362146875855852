// websaver-idle: starts a saver's show once the session has had no input for a time, and again after each
// show. websaver-make autostart starts it with the session; one runs per session.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/app/ShowGuards.h"
#include "core/make/IdleAutostart.h"
#include "platform/IdleWatch.h"
#include "platform/InstanceLock.h"
#include "platform/ProcessControl.h"
#include "platform/Registry.h"
#include "platform/SessionLocker.h"
#include "platform/StandardStreams.h"
#include "util/Diagnostics.h"

using namespace websaver;

namespace {

constexpr int ExitUsage = 2;
constexpr int ExitNoIdleReport = 1;
constexpr int MostIdleSeconds = 24 * 60 * 60;

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// One watcher per session: its display names it.
std::string SessionLockName() {
    return IdleWatcherInstanceName(Variable("WAYLAND_DISPLAY"), Variable("XDG_RUNTIME_DIR"), Variable("DISPLAY"));
}

// X cannot keep a lock whose locker has gone: a show that asks for the password and did not end as it should
// (a signal, a crash, a lost display, or it never started) leaves the session to the session's own locker.
void LockAfterAShowThatWentAway(const std::string& saver) {
    Diagnose("the idle watcher: " + saver + " did not run to its end");
    if (!PasswordRequiredBy(*OpenSystemRegistry(RegistryHive::CurrentUser)))
        return;
    std::string whyNot;
    if (LockTheSession(whyNot) != SessionLockOutcome::Locked)
        std::fprintf(stderr,
                     "websaver-idle: the show that asks for the password went away, and the session is not "
                     "locked: %s\n",
                     whyNot.c_str());
}

} // namespace

int main(int argc, char** argv) {
    EnsureStandardStreamsOpen();
    int timeout = 0;
    const std::string_view given = argc == 3 ? argv[1] : "";
    const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), timeout);
    if (argc != 3 || error != std::errc() || end != given.data() + given.size() || timeout < 1 ||
        timeout > MostIdleSeconds) {
        std::fputs("usage: websaver-idle SECONDS SAVER\n"
                   "  Runs SAVER /s each time the session has had no input for SECONDS.\n",
                   stderr);
        return ExitUsage;
    }
    const std::string saver = argv[2];
    InstanceLock lock(SessionLockName());
    if (lock.Result() == InstanceLock::Outcome::HeldByAnother) {
        Diagnose("another idle watcher runs in this session");
        return 0;
    }
    std::string whyNot;
    const auto watch = IdleWatch::Start(std::chrono::seconds(timeout), whyNot);
    if (!watch) {
        std::fprintf(stderr, "websaver-idle: the session does not say when it is idle: %s\n", whyNot.c_str());
        return ExitNoIdleReport;
    }
    Diagnose("the idle watcher asks the session through " + watch->Source());
    // The watch ends with the session, when its display server goes.
    while (watch->AwaitIdle()) {
        // A show that ends as it should exits with 0; the locker that lost its display exits with another code.
        if (RunProgramAndWait(saver, { "/s" }).value_or(-1) != 0)
            LockAfterAShowThatWentAway(saver);
        if (!watch->AwaitInput())
            break;
    }
    return 0;
}

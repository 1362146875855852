#pragma once

#include <string>

namespace websaver {

enum class SessionLockOutcome {
    // logind reports the session locked.
    Locked,
    // logind took the request, but no locker reported the session locked within a few seconds.
    NotSeenLocked,
    // The request could not be made.
    NotAsked,
};

// Asks the session's own locker to lock the session now: logind's Lock for the caller's session, which the
// desktops' lockers (GNOME's, KDE's, swayidle's lock handler) answer, and waits a few seconds for logind's
// LockedHint, which a locker sets once it holds the session. Why, where the session was not seen locked.
SessionLockOutcome LockTheSession(std::string& whyNot);

} // namespace websaver

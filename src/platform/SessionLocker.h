#pragma once

#include <string>

namespace websaver {

// Asks the session's own locker to lock the session now: logind's Lock for the caller's session, which the
// desktops' lockers (GNOME's, KDE's, swayidle's lock handler) answer. False, with the reason, when the request
// could not be made; logind does not say whether a locker took it up.
bool LockTheSession(std::string& whyNot);

} // namespace websaver

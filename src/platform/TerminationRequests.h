#pragma once

#include <functional>

namespace websaver {

// Calls onRequest, on a thread of its own, each time the system asks the process to end (a screensaver
// host ending its hack, a user's kill, a session that closes), so that the front end can end the show in
// order. Call once; false when it cannot be set up.
bool WatchTerminationRequests(std::function<void()> onRequest);

} // namespace websaver

#pragma once

#include <string>

namespace websaver {

// A window of the system's Chromium on the saver's Chromium profile, at the address, for signing in once, under
// the savers' one-instance lock, so that no show uses the profile meanwhile; returns when the user has closed it.
// The session's cookies are kept as the shows keep them. Throws MakeError when it cannot run.
int RunChromiumLogin(const std::string& program, const std::string& profileFolder, const std::string& address);

} // namespace websaver

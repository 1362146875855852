#pragma once

#include <string>

namespace websaver {

// An ordinary browser window on the profile in the folder, at the address, for signing in once; returns
// the program's exit status when the user closes it.
int RunLoginBrowser(int argc, char** argv, const std::string& profileFolder, const std::string& address);

} // namespace websaver

#pragma once

#include <string>

namespace websaver {

// Checks the password of the user who runs the program. The password is wiped before this returns.
bool AuthenticateCurrentUser(std::string& password);

} // namespace websaver

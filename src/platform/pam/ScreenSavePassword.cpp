#include "platform/ScreenSavePassword.h"

#include "platform/PasswordAuthentication.h"

namespace websaver {

// Linux keeps no separate screensaver password: the user's login password, checked through PAM, ends the
// show.
std::optional<bool> VerifyScreenSavePassword(WindowHandle owner, const PasswordPrompt& prompt) {
    std::optional<std::string> password = prompt ? prompt(owner) : std::nullopt;
    if (!password)
        return false;
    return AuthenticateCurrentUser(*password);
}

} // namespace websaver

#include "platform/PasswordChange.h"

namespace websaver {

// Linux desktops keep no separate screensaver password: the saver checks the login password, which is
// changed with the system's own tools.
std::optional<int32_t> RunSystemPasswordChange(const char*, WindowHandle) {
    return std::nullopt;
}

} // namespace websaver
